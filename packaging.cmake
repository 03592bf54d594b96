# The Debian package: `cpack -G DEB` in the build folder (tools/package.sh does it all) makes
# gestione-cc_<version>_amd64.deb. Its library dependencies come from dpkg-shlibdeps; the Italian
# Qt translations, the Wayland plugin and the fonts the reports are laid out in are named here.
# No maintainer scripts: the menu and the icon caches are refreshed by the triggers of
# desktop-file-utils and of the icon theme, and removing the package never touches the data
# folder in the user's home.

set(GCC_MAINTAINER "Gestione Conto Corrente <gestione-cc@example.org>"
    CACHE STRING "Maintainer of the Debian package")

# Debian wants a copyright file and a changelog beside every package.
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/gestione-cc)
configure_file(desktop/copyright.in ${CMAKE_BINARY_DIR}/share/doc/gestione-cc/copyright @ONLY)
configure_file(desktop/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
set(changelog ${CMAKE_BINARY_DIR}/share/doc/gestione-cc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/package/changelog > ${changelog}
                   DEPENDS ${CMAKE_BINARY_DIR}/package/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_BINARY_DIR}/share/doc/gestione-cc/copyright ${changelog}
        DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gestione-cc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${GCC_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${GCC_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "conti correnti personali: versamenti, prelievi e saldo")
# The package installs under the prefix the tree was configured with (tools/package.sh: /usr), the
# one the manual pages and the metainfo were written for.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GCC_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GCC_HOMEPAGE}")
# The summary is the synopsis line; CPack indents the lines below it and marks the empty one.
set(CPACK_PACKAGE_DESCRIPTION
    "Gestione Conto Corrente tiene i conti di alcuni conti correnti personali in
euro: versamenti e prelievi in due griglie modificabili, totali e saldo anche
in lire, un calendario che scrive le date e la stampa dei registri.

Il primo avvio prepara la cartella dei dati e la password di accesso.
gestione-cc-dati fa le copie di sicurezza, esporta e importa i movimenti
(CSV, QIF e OFX) e controlla i file dei conti.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, qt6-wayland, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
