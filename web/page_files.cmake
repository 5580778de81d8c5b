# Build steps for the page's files, run as `cmake -P` by web/CMakeLists.txt.
#
# MODE=module: the chart library's minified script (IN) as an ES module
# (OUT): it defines uPlot at its top level, which the module exports.
#
# MODE=html: the page (IN) without the indentation of its lines (OUT),
# which no browser shows: it has no text that keeps its spaces.
#
# MODE=worker: the service worker (IN) with its version (OUT): a digest of
# the page's files (FILES, a list), so that a new build is a new version.
if(MODE STREQUAL "module")
  file(READ ${IN} script)
  file(WRITE ${OUT} "${script}\nexport default uPlot;\n")
elseif(MODE STREQUAL "html")
  file(READ ${IN} page)
  string(REGEX REPLACE "\n[ ]+" "\n" page "${page}")
  file(WRITE ${OUT} "${page}")
elseif(MODE STREQUAL "worker")
  set(digests "")
  foreach(file IN LISTS FILES)
    file(SHA256 ${file} digest)
    string(APPEND digests "${digest}\n")
  endforeach()
  string(SHA256 version "${digests}")
  string(SUBSTRING ${version} 0 16 version)
  file(READ ${IN} worker)
  string(REPLACE "@VERSION@" ${version} worker "${worker}")
  file(WRITE ${OUT} "${worker}")
else()
  message(FATAL_ERROR "page_files.cmake: MODE is module, html or worker")
endif()
