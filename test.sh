#!/usr/bin/env bash
# Builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh --werror
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 300
