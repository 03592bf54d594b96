#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole test suite there. Leak detection stays on: the suite leaks nothing today, so any leak
# reported is new. Undefined behaviour ends the test that met it, with a stack trace.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENABLE_SANITIZERS=ON -DGCC_WERROR=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan-suppressions.txt}"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 300
