#include "console/line_editor.h"

#include <cstdlib>

namespace coilcalc {

LineEditor::LineEditor(ReadLine read, AddHistory add, ClearHistory clear, Redisplay draw_again,
                       Resize take_size) noexcept
    : read_line_(read), add_history_(add), clear_history_(clear), redraw_{draw_again, take_size} {}

LineEditor::LineEditor(ReadLineRecalling read) noexcept : read_recalling_(read) {}

LineEditor::Line LineEditor::read_line(Prompt question, const char* prompt) {
  const AnswerHistory& history = histories_[question];
  if (read_recalling_ != nullptr) {
    return read_recalling_(prompt, history);
  }
  // libedit has one history: it gets this question's answers, at most a
  // hundred, just before the question is asked.
  clear_history_();
  for (std::size_t i = 0; i < history.size(); ++i) {
    add_history_(history[i].data());
  }
  // A terminal's bytes pass as they are typed.
  return {read_line_(prompt), 0};
}

void LineEditor::remember(Prompt question, std::string_view answer) { histories_[question].add(answer); }

void LineEditor::release(char* line) { std::free(line); }

}  // namespace coilcalc
