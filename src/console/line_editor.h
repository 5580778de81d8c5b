// Line editing for answers typed at a terminal or a Windows console, each
// question with a history of its own earlier answers, kept in memory only.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/answer_history.h"
#include "texts/texts.h"

namespace coilcalc {

// The editor's readline interface: on a terminal libedit's, loaded from the
// shared library by the platform's start only when it is needed, so that
// runs from files and pipes do not pay for loading it (platform_libedit.h);
// on a Windows console the program's own (platform_windows.cpp).
class LineEditor {
 public:
  using ReadLine = char* (*)(const char* prompt);
  using AddHistory = int (*)(const char* line);
  using ClearHistory = void (*)();
  using Redisplay = int (*)();  // the prompt and the line drawn again
  using Resize = void (*)();    // the terminal's new size taken
  // A line as an editor read it: its bytes, null at end of input, and how
  // many of the characters typed they could not hold, each read as '?' (a
  // Windows console's characters that code page 866 lacks).
  struct Line {
    char* bytes;
    std::size_t replaced;
  };
  // An editor handed the question's earlier answers with each line, which
  // keeps nothing between lines.
  using ReadLineRecalling = Line (*)(const char* prompt, const AnswerHistory& earlier);

  // libedit's interface: one history of its own, given the question's
  // answers before each line.
  LineEditor(ReadLine read, AddHistory add, ClearHistory clear, Redisplay draw_again = nullptr,
             Resize take_size = nullptr) noexcept;
  explicit LineEditor(ReadLineRecalling read) noexcept;

  // Shows the zero-terminated prompt and reads one line, without its line
  // feed; the up arrow recalls the answers remembered for this question,
  // newest first, and the down arrow goes back. Null bytes at end of input;
  // the bytes are the caller's to release.
  Line read_line(Prompt question, const char* prompt);
  void remember(Prompt question, std::string_view answer);
  static void release(char* line);

  // For the platform's handlers of the terminal's signals, which the editor
  // is kept off: the calls that show the prompt and the line typed so far
  // again, after a stop, and take the terminal's new size; null where the
  // editor has none.
  struct Redraw {
    Redisplay redisplay;
    Resize resize;
  };
  [[nodiscard]] Redraw redraw() const { return redraw_; }

 private:
  ReadLine read_line_ = nullptr;
  AddHistory add_history_ = nullptr;
  ClearHistory clear_history_ = nullptr;
  ReadLineRecalling read_recalling_ = nullptr;
  Redraw redraw_{};
  std::array<AnswerHistory, prompt_count> histories_{};
};

}  // namespace coilcalc
