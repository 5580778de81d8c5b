# Fails when the program takes a sine, cosine or arctangent from the C
# library: its undefined dynamic symbols must name none of sin, cos, sincos,
# atan (any width).
execute_process(COMMAND nm -D --undefined-only ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${BINARY}")
endif()
string(REGEX MATCHALL "[ \n](sin|cos|sincos|atan)[fl]?(@[^\n]*)?\n" imported "\n${symbols}")
if(imported)
  message(FATAL_ERROR "${BINARY} imports ${imported}")
endif()
