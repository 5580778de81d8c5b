# Renders a manual page as plain UTF-8 text, for systems without man:
#
#   cmake -DPAGE=docs/coilcalc.1 -DOUTPUT=coilcalc.txt -P cmake/render_manual.cmake
#
# groff reads the page through preconv (-k), for its Cyrillic; grotty's -c,
# -b, -o and -u leave out the escape sequences and overstrikes of bold and
# underlined text.
execute_process(COMMAND groff -k -man -Tutf8 -P-cbou ${PAGE}
                OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
