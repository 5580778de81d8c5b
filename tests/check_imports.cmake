# Fails when the program takes a sine, cosine or arctangent from the C
# library, or anything from the C++ run-time: its undefined dynamic symbols
# must name none of sin, cos, sincos, atan (any width), and none of
# libstdc++'s versions.
execute_process(COMMAND nm -D --undefined-only ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${BINARY}")
endif()
string(REGEX MATCHALL "[ \n](sin|cos|sincos|atan)[fl]?(@[^\n]*)?\n" imported "\n${symbols}")
if(imported)
  message(FATAL_ERROR "${BINARY} imports ${imported}")
endif()

# Nor anything of the C++ run-time: a run loads the C library only, and a
# symbol of libstdc++ (an unwinding personality, say) would load it too and
# cost every run its dynamic linking. The sanitizers' run-time needs it.
string(REGEX MATCHALL "[^ \n]+@(CXXABI|GLIBCXX)_[^\n]*" from_cxx_runtime "${symbols}")
if(from_cxx_runtime AND NOT SANITIZED)
  message(FATAL_ERROR "${BINARY} imports from the C++ run-time: ${from_cxx_runtime}")
endif()
