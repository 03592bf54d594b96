#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need, when any is missing.
# With --package also those that make and check the Debian package (tools/package.sh); further
# packages a script needs (the fuzzers' clang) are given as arguments.
set -euo pipefail
packages=(build-essential cmake pkg-config qt6-base-dev qt6-charts-dev libgl-dev libsqlite3-dev
          libsodium-dev libquazip1-qt6-dev libfreexl-dev libxml2-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation poppler-utils
          qt6-translations-l10n qt6-wayland sqlite3)
if [ "${1:-}" = "--package" ]; then
  packages+=(dpkg-dev file desktop-file-utils appstream lintian)
  shift
fi
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installo i pacchetti mancanti: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
