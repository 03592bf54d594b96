#!/usr/bin/env bash
# Builds and starts Gestione Conto Corrente. On first use it creates the data folder and the
# account files and asks for the access password.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# The two programs alone (and what they need): the tests and the benchmarks are test.sh's.
tools/build.sh gestione-cc gestione-cc-setup
# The set-up tool creates only what is missing: the data folder, the account files (with a few
# months of sample movements) and the report templates, and it asks for the password only while
# none is set.
build/bin/gestione-cc-setup --demo
exec build/bin/gestione-cc
