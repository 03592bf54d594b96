#!/usr/bin/env bash
# Builds and runs the whole test suite, in the same build/ as ./run.sh with the same settings, so
# what run.sh built is reused. In CI (CI=true, or with --werror) compiler warnings stop the build.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
options=()
if [ "${CI:-}" = true ] || [ "${1:-}" = "--werror" ]; then
  options+=(--werror)
fi
tools/build.sh "${options[@]}"
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 300
