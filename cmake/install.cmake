# Installs coilcalc like any other command-line tool and packages it as a
# Debian .deb: the program in bin, its manual pages in share/man, and in
# share/doc/coilcalc the README, the licence and the two pictures the manual
# names; nothing of the developers' documents.
#
#   cmake --install build --prefix /usr/local
#   (cd build && cpack -G DEB)

# Packages made twice from one commit are the same bytes: cpack takes
# SOURCE_DATE_EPOCH from the commit's time when the caller has not set it.
set(CPACK_COILCALC_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_time.cmake)

# Windows has a ZIP of its own.
if(WIN32)
  include(cmake/windows_package.cmake)
  return()
endif()

include(GNUInstallDirs)

set(COILCALC_PACKAGE_MAINTAINER "coilcalc maintainers <maintainers@coilcalc.invalid>"
    CACHE STRING "The Maintainer of the Debian package: \"Name <address>\"")
# The Debian revision of the package, the one of its changelog.
set(COILCALC_DEBIAN_REVISION 1)
set(COILCALC_DEBIAN_VERSION ${PROJECT_VERSION}-${COILCALC_DEBIAN_REVISION})

# Compressed without a name or a time, so that the same page gives the same
# bytes on every build.
find_program(COILCALC_GZIP gzip REQUIRED)
function(coilcalc_gzip source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${COILCALC_GZIP} -9 -n -c ${source} > ${output}
                     DEPENDS ${source}
                     COMMENT "Compressing ${source}")
endfunction()

set(pages ${CMAKE_CURRENT_BINARY_DIR}/pages)
file(MAKE_DIRECTORY ${pages}/en ${pages}/ru)
coilcalc_gzip(${PROJECT_SOURCE_DIR}/docs/coilcalc.1 ${pages}/en/coilcalc.1.gz)
coilcalc_gzip(${PROJECT_SOURCE_DIR}/docs/coilcalc.ru.1 ${pages}/ru/coilcalc.1.gz)

# The installed README links only to what is installed beside it; every other
# link of it becomes its text.
set(COILCALC_INSTALLED_DOCUMENTS docs/circuit.svg docs/phasors.svg)
set(readme ${CMAKE_CURRENT_BINARY_DIR}/README.md)
add_custom_command(OUTPUT ${readme}
                   COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${readme}
                           "-DKEPT=${COILCALC_INSTALLED_DOCUMENTS}" -P ${PROJECT_SOURCE_DIR}/cmake/installed_readme.cmake
                   DEPENDS README.md cmake/installed_readme.cmake
                   COMMENT "Writing the installed README"
                   VERBATIM)

# The licence as Debian reads it (debian/copyright's machine-readable
# format), and the package's changelog.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${licence}")
set(COILCALC_COPYRIGHT_HOLDER ${CMAKE_MATCH_1})
# The licence's text below its copyright line, indented one space, an empty
# line written " .".
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n+" "" permission "${licence}")
string(REGEX REPLACE "\n+$" "" permission "${permission}")
string(REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REPLACE "\n" "\n " COILCALC_LICENCE_TEXT " ${permission}")
set(debian ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(cmake/debian/copyright.in ${debian}/copyright @ONLY)
configure_file(cmake/debian/changelog.in ${debian}/changelog @ONLY)
coilcalc_gzip(${debian}/changelog ${debian}/changelog.Debian.gz)

# Built with the program, so that an install after building the program
# alone finds them.
add_custom_target(coilcalc_documents ALL
                  DEPENDS ${pages}/en/coilcalc.1.gz ${pages}/ru/coilcalc.1.gz ${readme} ${debian}/changelog.Debian.gz)
add_dependencies(coilcalc coilcalc_documents)

# A plain install gets LICENSE, the package its copyright file and changelog
# in its place (lintian wants the licence in one file, and that one).
install(TARGETS coilcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${pages}/en/coilcalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${pages}/ru/coilcalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1 COMPONENT program)
install(FILES ${readme} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
install(FILES ${COILCALC_INSTALLED_DOCUMENTS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT program)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
install(FILES ${debian}/copyright ${debian}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME coilcalc
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME coilcalc)
set(CPACK_PACKAGE_VENDOR "coilcalc maintainers")
set(CPACK_PACKAGE_CONTACT "${COILCALC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY coilcalc)
set(CPACK_STRIP_FILES ON)
# One package of these components.
set(CPACK_COMPONENTS_ALL program debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${COILCALC_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COILCALC_PACKAGE_MAINTAINER}")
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
