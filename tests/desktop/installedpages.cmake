# The installed manual pages name the installed paths: installs the build tree into a staging
# root under the prefix it was configured with (the one the package installs under, see
# packaging.cmake), then reads every installed page and checks that each system path it names
# (/usr/..., /etc/..., /opt/..., /var/...) is there in the staging root, and that the pages name
# the default templates' folder.
# Run as: cmake -DBUILD_DIR=... -DSTAGE=... -DPREFIX=... -DDATADIR=... -P installedpages.cmake
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" OUTPUT_QUIET
                RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install non è riuscito (${installed})")
endif()

file(GLOB pages "${STAGE}${PREFIX}/share/man/man1/gestione-cc*.1.gz")
list(LENGTH pages count)
if(count LESS 3)
  message(FATAL_ERROR "installate ${count} pagine di manuale invece di 3: ${pages}")
endif()
set(templatesNamed FALSE)
foreach(page ${pages})
  execute_process(COMMAND gzip -dc "${page}" OUTPUT_VARIABLE text RESULT_VARIABLE read)
  if(NOT read EQUAL 0)
    message(FATAL_ERROR "${page} non si legge con gzip")
  endif()
  string(REGEX MATCHALL "/(usr|etc|opt|var)/[A-Za-z0-9_.+/-]*" paths "${text}")
  foreach(path ${paths})
    if(NOT EXISTS "${STAGE}${path}")
      message(FATAL_ERROR "${page} nomina ${path}, che l'installazione non contiene")
    endif()
    if(path STREQUAL "${DATADIR}/gestione-cc/")
      set(templatesNamed TRUE)
    endif()
  endforeach()
endforeach()
if(NOT templatesNamed)
  message(FATAL_ERROR "nessuna pagina nomina ${DATADIR}/gestione-cc/")
endif()
file(REMOVE_RECURSE "${STAGE}")
