#!/usr/bin/env bash
# The wait after the login's Return on an account of N rows a ledger, in the real window under X:
# ROUNDS interleaved rounds of each program given (the password typed as a person does, and the
# Return at once), beside a C read of both ledgers of the same file; then the medians.
#
#   tools/logintiming/rounds.sh [-n ROWS] [-r ROUNDS] [-d DISPLAY] [--plan] PROGRAM...
#
# Makes its own data (gestione-cc-setup --demo beside the first PROGRAM, the first account's
# ledgers filled as the benchmark's file) in a temporary HOME; starts Xvfb and openbox on DISPLAY
# (:73) unless one answers there. --plan adds a recurring movement of the account, so the login
# looks for the movements due in it. Needs xdotool, Xvfb, openbox, python3, a C compiler and
# SQLite's headers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rows=1000000 rounds=5 display=:73 plan=0 programs=()
while [ $# -gt 0 ]; do
  case $1 in
    -n) rows=$2; shift 2 ;;
    -r) rounds=$2; shift 2 ;;
    -d) display=$2; shift 2 ;;
    --plan) plan=1; shift ;;
    *) programs+=("$(realpath "$1")"); shift ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || { sed -n '2,12p' "$0"; exit 2; }
work=$(mktemp -d)
trap 'kill ${started:-} 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 -o "$work/fillledgers" "$here/fillledgers.c" -lsqlite3
cc -O2 -o "$work/readledgers" "$here/readledgers.c" -lsqlite3
export DISPLAY=$display
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & started="$!"
  sleep 1
  openbox >/dev/null 2>&1 & started="$started $!"
  sleep 1
fi
password='Prova123!'
echo "$password" | HOME=$work/home "$(dirname "${programs[0]}")/gestione-cc-setup" --demo \
  --password-stdin >/dev/null
folder=$work/home/.local/share/gestione-cc/drive_c/Quilvarasto
"$work/fillledgers" "$folder/04827.mdb" "$rows"
[ $plan = 1 ] && echo "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026" \
  > "$folder/ricorrenti.txt"
for r in $(seq "$rounds"); do
  for p in "${programs[@]}"; do
    for how in typed at-once; do
      flag=; [ $how = at-once ] && flag=--at-once
      line=$(python3 "$here/login.py" "$p" "$work/home" "$password" $flag 2>/dev/null)
      echo "$p $how ${line}" | tee -a "$work/log"
    done
  done
  echo "C-read $("$work/readledgers" "$folder/04827.mdb")" | tee -a "$work/log"
done
python3 - "$work/log" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    words = line.split()
    if words[0] == 'C-read':
        runs.setdefault('C read of both ledgers', []).append(float(words[1]))
        continue
    stamps = dict(w.split('=') for w in words[2:] if '=' in w)
    if 'inattivo' in stamps:
        runs.setdefault(words[0] + ' ' + words[1], []).append(float(stamps['inattivo']))
for name, seconds in runs.items():
    print('%-70s median %.3f s  (%s)' % (name, statistics.median(seconds),
                                         ' '.join('%.3f' % s for s in seconds)))
PY
