// The line typed at a Windows console's prompt, edited key by key the way
// the console's own line mode edits it, with the question's earlier answers
// to recall: the up arrow shows them newest first, the down arrow goes back
// to the line being typed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/answer_history.h"
#include "console/keys.h"

namespace coilcalc {

class EditedLine {
 public:
  // Far more than an answer keeps: what the console's line mode took in one
  // read here. A key that would make the line longer does nothing.
  static constexpr std::size_t capacity = 4096;

  // Starts an empty line, in insert mode, for a question whose earlier
  // answers (code page 866 bytes, oldest first) are `earlier`; it must
  // outlive the line's editing.
  void start(const AnswerHistory& earlier);
  // Edits the line by the key; true when the key ends it.
  bool apply(Key key);

  [[nodiscard]] std::u16string_view text() const { return {text_.data(), size_}; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }
  [[nodiscard]] bool overwriting() const { return overwrite_; }

 private:
  void put(char16_t character);
  void erase(std::size_t at);
  void show(std::u16string_view text);
  void recall(std::size_t newer_than_typed);
  // Where a key that moves the cursor puts it.
  [[nodiscard]] std::size_t moved(Edit move) const;
  [[nodiscard]] std::size_t word_start_before() const;
  [[nodiscard]] std::size_t word_start_after() const;

  std::array<char16_t, capacity> text_{};
  std::size_t size_ = 0;
  std::size_t cursor_ = 0;
  bool overwrite_ = false;
  // Whether the last key was an Enter: a line feed right after it is the
  // second half of a CR LF line end, as pasted text has it.
  bool after_enter_ = false;
  const AnswerHistory* earlier_ = nullptr;
  // The earlier answer shown, counted back from the newest (1); 0 while the
  // line being typed is shown, which is kept meanwhile.
  std::size_t recalled_ = 0;
  std::array<char16_t, capacity> typed_{};
  std::size_t typed_size_ = 0;
};

}  // namespace coilcalc
