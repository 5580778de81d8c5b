# Read by cpack before it packages: without SOURCE_DATE_EPOCH from the
# caller, the time of the commit built, so that two builds of one commit
# give the same package bytes. Outside a git checkout the caller's setting
# (or none) stands.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(COILCALC_GIT git)
  if(COILCALC_GIT)
    execute_process(COMMAND ${COILCALC_GIT} -C ${CPACK_COILCALC_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE status)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
  endif()
endif()
