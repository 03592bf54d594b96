#!/usr/bin/env bash
# Builds the Debian package build-deb/gestione-cc_<version>_amd64.deb and checks it: the menu
# entry with desktop-file-validate, the metainfo with appstreamcli, the package with lintian's
# pedantic run, where any tag at all (pedantic ones included) fails.
#
# The package has a build tree of its own, build-deb/, configured as Debian builds its packages:
# installed under /usr (the manual pages name the paths the package installs) and with the
# compiler and linker flags of dpkg-buildflags with every hardening feature (fortified functions,
# stack protector, full RELRO and immediate binding). build/ of ./run.sh and ./test.sh stays as
# it is.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The publisher's facts, when given (see desktop/CMakeLists.txt and packaging.cmake).
facts=()
[ -n "${GCC_HOMEPAGE:-}" ] && facts+=(-DGCC_HOMEPAGE="$GCC_HOMEPAGE")
[ -n "${GCC_MAINTAINER:-}" ] && facts+=(-DGCC_MAINTAINER="$GCC_MAINTAINER")
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DGCC_BUILD_BENCHMARKS=OFF "${facts[@]}" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
# What the package holds.
cmake --build build-deb -j"$(nproc)" --target gestione-cc gestione-cc-setup gestione-cc-dati \
  icons manpages default-templates changelog
desktop-file-validate build-deb/share/applications/*.desktop
appstreamcli validate --no-net build-deb/share/metainfo/*.metainfo.xml
rm -f build-deb/gestione-cc_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/gestione-cc_*_amd64.deb)
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb"
echo "Pacchetto pronto: $deb"
