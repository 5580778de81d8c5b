# Writes the README as installed: a link to a file that is not installed
# beside it becomes its text, and such a picture goes, so that every link
# of the installed README holds. Links to a web address or to a section of
# the README stay.
#
#   cmake -DSOURCE=README.md -DOUTPUT=build/README.md "-DKEPT=docs/circuit.svg;docs/phasors.svg" \
#         -P cmake/installed_readme.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE} text)
string(REGEX MATCHALL "!?\\[[^]]*\\]\\([^)]*\\)" links "${text}")
list(REMOVE_DUPLICATES links)
foreach(link IN LISTS links)
  string(REGEX MATCH "^(!?)\\[([^]]*)\\]\\(([^)#]*)" parts "${link}")
  set(picture "${CMAKE_MATCH_1}")
  set(label "${CMAKE_MATCH_2}")
  set(target "${CMAKE_MATCH_3}")
  if(target STREQUAL "" OR target MATCHES "://" OR target IN_LIST KEPT)
    continue()
  endif()
  if(picture)
    # A picture stands alone in its paragraph: the paragraph goes with it.
    string(REPLACE "${link}\n\n" "" text "${text}")
    string(REPLACE "${link}" "" text "${text}")
  else()
    string(REPLACE "${link}" "${label}" text "${text}")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
