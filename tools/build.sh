#!/usr/bin/env bash
# Configures and builds into build/; the programs land in build/bin/, the tests in build/tests/.
# Usage: tools/build.sh [--werror] [target...]   (no target: everything, tests and benchmarks
# included; --werror makes compiler warnings stop the build, as ./test.sh and CI want)
set -euo pipefail
cd "$(dirname "$0")/.."
# Without --werror the folder keeps the setting it was configured with, so building the programs
# after the tests does not rebuild everything.
options=()
if [ "${1:-}" = "--werror" ]; then
  options+=(-DGCC_WERROR=ON)
  shift
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
