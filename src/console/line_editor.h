// Line editing for answers typed at a terminal or a Windows console, each
// question with a history of its own earlier answers, kept in memory only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "console/answer_history.h"
#include "texts/texts.h"

namespace coilcalc {

// The editor's readline interface: on a terminal libedit's, loaded from the
// shared library only when it is needed, so that runs from files and pipes
// do not pay for loading it; on a Windows console the program's own
// (platform_windows.cpp).
class LineEditor {
 public:
  using ReadLine = char* (*)(const char* prompt);
  using AddHistory = int (*)(const char* line);
  using ClearHistory = void (*)();

  LineEditor(ReadLine read, AddHistory add, ClearHistory clear) noexcept;

  // Shows the zero-terminated prompt and reads one line, without its line
  // feed; the up arrow recalls the answers remembered for this question,
  // newest first, and the down arrow goes back. Null at end of input; the
  // line is the caller's to release.
  char* read_line(Prompt question, const char* prompt);
  void remember(Prompt question, std::string_view answer);
  static void release(char* line);

 private:
  ReadLine read_line_;
  AddHistory add_history_;
  ClearHistory clear_history_;
  std::array<AnswerHistory, prompt_count> histories_{};
};

// The editor when both standard input and standard output are terminals and
// the library is present; null otherwise.
LineEditor* load_line_editor();

// Names the terminal on a descriptor as ttyname_r does: 0, or ERANGE where
// the name and its NUL do not fit in `size` bytes, or another error.
using TerminalNameCall = int (*)(int fd, char* name, std::size_t size);

// The terminal of a standard descriptor through a file description of its
// own, which is blocking: a parent may have made the one it shares with the
// program non-blocking, and the editor takes a read refused for that as the
// end of the input. Null where the terminal cannot be named or opened again.
// Built with the line editor only.
std::FILE* reopen_terminal(int fd, const char* mode, int flags, TerminalNameCall name_of);

}  // namespace coilcalc
