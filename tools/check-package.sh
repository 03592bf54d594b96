#!/usr/bin/env bash
# Installs build-deb/gestione-cc_*.deb (tools/package.sh) on this machine as a user would, runs
# what it installed, and removes it again: the set-up tool answers and sets up a home, the data
# tool finds that home sound, the program answers --version and starts to its login dialog (and,
# in an empty home, to the first-run dialog) without failing, the manual pages name only paths
# that the package installed, and removing the package leaves the data folder as it was. Meant
# for a throw-away machine (CI): it needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
deb=$(ls build-deb/gestione-cc_*_amd64.deb)
apt-get install -y "./$deb" >/dev/null

test -f /usr/share/applications/it.gestionecc.GestioneContoCorrente.desktop
test -f /usr/share/icons/hicolor/scalable/apps/it.gestionecc.GestioneContoCorrente.svg
gestione-cc-setup --help >/dev/null
gestione-cc-dati --help >/dev/null
# Both tools name the version the package was made with: it is set in one place only.
version=$(dpkg-query -W -f='${Version}' gestione-cc)
for tool in gestione-cc gestione-cc-setup gestione-cc-dati; do
  said=$("$tool" --version)
  echo "$said"
  if [ "$said" != "$tool (Gestione Conto Corrente) $version" ]; then
    echo "$tool --version non dice la versione $version del pacchetto." >&2
    exit 1
  fi
done

# The installed manual pages name the installed paths: every path of the system they give exists.
named=0
for page in /usr/share/man/man1/gestione-cc*.1.gz; do
  for path in $(zcat "$page" | grep -oE '/(usr|etc|opt|var)/[A-Za-z0-9_.+/-]*' | sort -u); do
    named=$((named + 1))
    if [ ! -e "$path" ]; then
      echo "$page nomina $path, che il pacchetto non ha installato." >&2
      exit 1
    fi
  done
done
test "$named" -gt 0

# Each run gets a home of its own; nothing of the caller's environment points elsewhere.
run_in() {
  local home=$1
  shift
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR HOME="$home" "$@"
}

# The program stays in its first dialog until someone answers it: still running when the timeout
# ends it (status 124) is what is expected; any earlier end is a failure.
starts_to_a_dialog() {
  local home=$1 status=0
  run_in "$home" timeout 5 env QT_QPA_PLATFORM=offscreen gestione-cc >"$home/out.txt" 2>&1 ||
    status=$?
  if [ "$status" -ne 124 ]; then
    echo "gestione-cc è terminato con lo stato $status invece di attendere:" >&2
    cat "$home/out.txt" >&2
    return 1
  fi
}

empty=$(mktemp -d)
starts_to_a_dialog "$empty"
# The first-run dialog creates nothing before it is answered.
test ! -e "$empty/.local/share/gestione-cc"
test ! -e "$empty/.config/gestione-cc"

home=$(mktemp -d)
printf 'prova del pacchetto\n' | run_in "$home" gestione-cc-setup --demo --password-stdin
data="$home/.local/share/gestione-cc/drive_c/Quilvarasto"
test "$(stat -c %a "$data")" = 700
test "$(stat -c %a "$home/.config/gestione-cc/password")" = 600
test "$(ls "$data"/*.rpt | wc -l)" = 6
# The templates come from the installed defaults.
cmp "$data/4827versamenti.rpt" /usr/share/gestione-cc/4827versamenti.rpt
# The data tool finds the home just set up sound: the start-up check passes, every account file
# is whole.
run_in "$home" gestione-cc-dati check
starts_to_a_dialog "$home"

before=$(cd "$home" && find .local .config -type f -exec sha256sum {} + | sort)
apt-get remove -y --purge gestione-cc >/dev/null
test ! -e /usr/bin/gestione-cc
after=$(cd "$home" && find .local .config -type f -exec sha256sum {} + | sort)
if [ "$before" != "$after" ]; then
  echo "La rimozione del pacchetto ha cambiato la cartella dei dati." >&2
  exit 1
fi
rm -rf "$empty" "$home"
echo "Pacchetto installato, provato e rimosso: $deb"
