# The Windows package, a ZIP with everything in one folder: coilcalc.exe,
# the README with its pictures, and the manual pages as plain text, since
# Windows has no man.
#
#   (cd build-win && cpack -G ZIP)

find_program(COILCALC_GROFF groff REQUIRED)
set(COILCALC_MANUALS)
foreach(page coilcalc coilcalc.ru)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt)
  add_custom_command(OUTPUT ${text}
                     COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/docs/${page}.1 -DOUTPUT=${text}
                             -P ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
                     DEPENDS docs/${page}.1 cmake/render_manual.cmake
                     COMMENT "Rendering the manual page ${page}.1 as text")
  list(APPEND COILCALC_MANUALS ${text})
endforeach()
add_custom_target(coilcalc_manuals ALL DEPENDS ${COILCALC_MANUALS})

install(TARGETS coilcalc RUNTIME DESTINATION .)
install(FILES README.md ${COILCALC_MANUALS} DESTINATION .)
install(FILES docs/circuit.svg docs/phasors.svg DESTINATION docs)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME coilcalc-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
