#!/usr/bin/env bash
# Builds the Debian package build/gestione-cc_<version>_amd64.deb and checks it: the menu entry
# with desktop-file-validate, the metainfo with appstreamcli, the package with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --package
# What the package holds; the tests and the benchmarks are not needed for it.
tools/build.sh gestione-cc gestione-cc-setup gestione-cc-dati \
  icons manpages default-templates changelog
desktop-file-validate build/share/applications/*.desktop
appstreamcli validate --no-net build/share/metainfo/*.metainfo.xml
rm -f build/gestione-cc_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/gestione-cc_*_amd64.deb)
lintian --fail-on error "$deb"
echo "Pacchetto pronto: $deb"
