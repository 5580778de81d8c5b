# Installs coilcalc like any other command-line tool and packages it as a
# Debian .deb: the program in bin, its manual pages in share/man, and the
# README with the pictures in share/doc/coilcalc.
#
#   cmake --install build --prefix /usr/local
#   (cd build && cpack -G DEB)

# Windows has a ZIP of its own.
if(WIN32)
  include(cmake/windows_package.cmake)
  return()
endif()

include(GNUInstallDirs)

install(TARGETS coilcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The pages are installed as written (UTF-8), the same for a plain install
# and for the package; man reads them uncompressed as well as gzipped.
install(FILES docs/coilcalc.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/coilcalc.ru.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1 RENAME coilcalc.1)

# The pictures and the documents keep their place beside the README, so
# that its links hold.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB COILCALC_DOCUMENTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES docs/circuit.svg docs/phasors.svg docs/page.png docs/page-phone.png ${COILCALC_DOCUMENTS}
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_PACKAGE_NAME coilcalc)
set(CPACK_PACKAGE_VENDOR "coilcalc maintainers")
set(CPACK_PACKAGE_CONTACT "coilcalc maintainers <maintainers@users.noreply.c-seed-0fe80975.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY coilcalc)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents this
# extended description as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "coilcalc is an interactive console calculator for one alternating-current
circuit: a resistor R1 in series with a coil that is shunted by a resistor
R2. Given R1, R2 and the coil's voltage, current and current-voltage angle,
it prints the input voltage and its phase, the voltage across R1 and its
phase, the total current and the current through R2. Its dialogue is in
Russian; it reads answers from a terminal or from a file.")
# The shared libraries the program links are found by dpkg-shlibdeps; the
# line editor is loaded only when both standard input and output are
# terminals, so it is recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libedit2")

include(CPack)
