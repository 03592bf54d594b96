#!/usr/bin/env bash
# Builds and starts Gestione Conto Corrente. On first use it creates the data folder and the
# account files and asks for the access password: in the terminal when there is one, otherwise
# (started from a file manager, or with its input piped) in the window's first-run dialog.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# The two programs alone (and what they need): the tests and the benchmarks are test.sh's. The
# compiler's own lines go to a log; the user reads one line in Italian, and the log's end only
# when the build fails.
mkdir -p build
echo "Compilazione di Gestione Conto Corrente (dettagli in build/compilazione.log)..."
if ! tools/build.sh gestione-cc gestione-cc-setup >build/compilazione.log 2>&1; then
  echo "La compilazione non è riuscita. Ultime righe di build/compilazione.log:" >&2
  tail -n 30 build/compilazione.log >&2
  exit 1
fi
# The set-up tool creates only what is missing: the data folder, the account files (with a few
# months of sample movements) and the report templates, and it asks for the password only while
# none is set. Without a terminal to ask in, the window's first-run dialog does all of it.
if [ -t 0 ]; then
  build/bin/gestione-cc-setup --demo
fi
exec build/bin/gestione-cc
