# The Windows package, a ZIP with everything in one folder: coilcalc.exe,
# its manual written for Windows (cmd and PowerShell, code pages, Ctrl-Z) in
# English and in Russian as plain text, the pictures it names and the
# licence.
#
#   (cd build-win && cpack -G ZIP)

# docs/coilcalc.windows.txt becomes coilcalc.txt, docs/coilcalc.windows.ru.txt
# coilcalc.ru.txt.
set(COILCALC_MANUALS)
foreach(manual IN ITEMS coilcalc coilcalc.ru)
  string(REPLACE "coilcalc" "coilcalc.windows" source ${manual})
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${manual}.txt)
  add_custom_command(OUTPUT ${text}
                     COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/docs/${source}.txt -DOUTPUT=${text}
                             -P ${PROJECT_SOURCE_DIR}/cmake/render_manual.cmake
                     DEPENDS docs/${source}.txt cmake/render_manual.cmake
                     COMMENT "Writing the Windows manual ${manual}.txt")
  list(APPEND COILCALC_MANUALS ${text})
endforeach()
add_custom_target(coilcalc_manuals ALL DEPENDS ${COILCALC_MANUALS})

install(TARGETS coilcalc RUNTIME DESTINATION .)
install(FILES ${COILCALC_MANUALS} DESTINATION .)
install(FILES docs/circuit.svg docs/phasors.svg DESTINATION docs)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME coilcalc-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
