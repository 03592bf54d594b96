#!/usr/bin/env bash
# Draws the pictures of docs/screenshots/ offscreen, on sample data ending at a fixed date:
# the main window under an Italian and an American English desktop, at twice the scale, in a dark
# theme, the preview of a report, the "Riepilogo" and the "Guida" windows. Builds the picture program first when needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="$root/docs/screenshots"
if [ ! -x "$build/bin/gestione-cc-screenshots" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target gestione-cc-screenshots -j5 >/dev/null
fi
mkdir -p "$out"
shot() {
  local lang="$1"; shift
  env -i HOME="$HOME" PATH="$PATH" QT_QPA_PLATFORM=offscreen LANG="$lang" LC_ALL="$lang" \
      XDG_RUNTIME_DIR="$(mktemp -d)" "$@"
}
bin="$build/bin/gestione-cc-screenshots"
shot it_IT.UTF-8 "$bin" "$out" main-it_IT
shot en_US.UTF-8 "$bin" "$out" main-en_US
shot it_IT.UTF-8 env QT_SCALE_FACTOR=2 "$bin" "$out" main-scale2x
shot it_IT.UTF-8 "$bin" "$out" main-dark --dark
shot it_IT.UTF-8 "$bin" "$out" preview --preview
shot it_IT.UTF-8 "$bin" "$out" main-accounts --accounts
shot it_IT.UTF-8 "$bin" "$out" accounts-dialog --accounts-dialog
shot it_IT.UTF-8 "$bin" "$out" summary --summary
shot it_IT.UTF-8 "$bin" "$out" help --help
