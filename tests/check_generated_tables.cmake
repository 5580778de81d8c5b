# Runs tools/make_sine_cosine_tables.py and fails unless its output equals
# the committed src/elementary/sine_cosine_tables.inc.
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/make_sine_cosine_tables.py ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/make_sine_cosine_tables.py failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${SOURCE}/src/elementary/sine_cosine_tables.inc
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "src/elementary/sine_cosine_tables.inc differs from tools/make_sine_cosine_tables.py's output")
endif()
