// Line editing and in-memory history for answers typed at a terminal.
#pragma once

#include <cstddef>

namespace coilcalc {

// The editor's readline interface, loaded from the shared library only when
// it is needed, so that runs from files and pipes do not pay for loading it.
struct LineEditor {
  // Shows the zero-terminated prompt and reads one line, without its line
  // feed, in memory the caller frees with release; null at end of input.
  char* (*read_line)(const char* prompt);
  // Keeps a line for recall with the up arrow, for this run only.
  int (*remember)(const char* line);
  void (*release)(void* line);
};

// The editor when both standard input and standard output are terminals and
// the library is present; null otherwise.
const LineEditor* load_line_editor();

}  // namespace coilcalc
