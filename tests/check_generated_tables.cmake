# Runs tools/make_${TABLE}_tables.py and fails unless its output equals the
# committed src/elementary/${TABLE}_tables.inc.
set(script tools/make_${TABLE}_tables.py)
set(table src/elementary/${TABLE}_tables.inc)
execute_process(COMMAND ${PYTHON} ${SOURCE}/${script} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${script} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${SOURCE}/${table} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${table} differs from the output of ${script}")
endif()
