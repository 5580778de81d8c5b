/*
 * Edits one line in memory, key by key, as UTF-16 characters. start() has to come first, since
 * apply() reads the history it points to; apply() then changes the text or the cursor and returns
 * true once the line is over. The cursor stays between 0 and size_, which the copying in put() and
 * erase() relies on. recalled_ counts back from the line being typed, which is 0, to the oldest
 * answer.
 */
#include "console/edited_line.h"

#include <algorithm>

#include "texts/cp866_unicode.h"

namespace coilcalc {
namespace {

// Words are what the console's line mode takes them for: runs of anything
// but spaces.
bool is_space(char16_t c) { return c == u' '; }

}  // namespace

void EditedLine::start(const AnswerHistory& earlier) {
  size_ = 0;
  cursor_ = 0;
  // The console's line mode, too, starts every line in insert mode.
  overwrite_ = false;
  // Only the address is kept, so the history must outlast the editing of this line.
  earlier_ = &earlier;
  recalled_ = 0;
  typed_size_ = 0;
}

bool EditedLine::apply(Key key) {
  // A key let go between the two halves of a line end leaves them a pair.
  if (key.edit == Edit::nothing) {
    return false;
  }
  const bool after_enter = after_enter_;
  // start() leaves this flag alone, so a line feed right after Enter is ignored even when a new
  // line was started between them.
  after_enter_ = key.edit == Edit::enter;
  switch (key.edit) {
    case Edit::enter:
      return true;
    case Edit::line_feed:
      return !after_enter;
    case Edit::insert:
      put(key.character);
      break;
    case Edit::backspace:
      if (cursor_ > 0) {
        erase(--cursor_);
      }
      break;
    case Edit::delete_next:
      if (cursor_ < size_) {
        erase(cursor_);
      }
      break;
    case Edit::older:
      if (recalled_ < earlier_->size()) {
        recall(recalled_ + 1);
      }
      break;
    case Edit::newer:
      if (recalled_ > 0) {
        recall(recalled_ - 1);
      }
      break;
    case Edit::toggle_overwrite:
      overwrite_ = !overwrite_;
      break;
    case Edit::clear:
      // recalled_ stays as it is, so older and newer go on from the same place in the history.
      show({});
      break;
    default:
      cursor_ = moved(key.edit);
      break;
  }
  return false;
}

std::size_t EditedLine::moved(Edit move) const {
  switch (move) {
    case Edit::left:
      return cursor_ > 0 ? cursor_ - 1 : 0;
    case Edit::right:
      return cursor_ < size_ ? cursor_ + 1 : size_;
    case Edit::word_left:
      return word_start_before();
    case Edit::word_right:
      return word_start_after();
    case Edit::home:
      return 0;
    case Edit::end:
      return size_;
    default:
      return cursor_;
  }
}

void EditedLine::put(char16_t character) {
  if (overwrite_ && cursor_ < size_) {
    text_[cursor_++] = character;
    return;
  }
  if (size_ == capacity) {
    return;
  }
  // Copied from the back, since the ranges overlap by all but one character.
  std::copy_backward(text_.begin() + cursor_, text_.begin() + size_, text_.begin() + size_ + 1);
  text_[cursor_++] = character;
  ++size_;
}

void EditedLine::erase(std::size_t at) {
  std::copy(text_.begin() + at + 1, text_.begin() + size_, text_.begin() + at);
  --size_;
}

void EditedLine::show(std::u16string_view text) {
  size_ = text.copy(text_.data(), capacity);
  cursor_ = size_;
}

// Leaving the line being typed keeps it, to come back to; an earlier answer
// comes as its code page 866 characters.
void EditedLine::recall(std::size_t newer_than_typed) {
  // Edits made to a recalled answer are not saved: the next recall overwrites them.
  if (recalled_ == 0) {
    typed_size_ = text().copy(typed_.data(), capacity);
  }
  recalled_ = newer_than_typed;
  if (recalled_ == 0) {
    show({typed_.data(), typed_size_});
    return;
  }
  // The history runs oldest first: of 5 answers, recalled_ 1 takes index 4, the newest, and 5
  // takes index 0.
  const std::string_view answer = (*earlier_)[earlier_->size() - recalled_];
  std::array<char16_t, answer_capacity> characters{};
  std::transform(answer.begin(), answer.end(), characters.begin(),
                 [](char byte) { return utf16_of_cp866[static_cast<unsigned char>(byte)]; });
  show({characters.data(), answer.size()});
}

std::size_t EditedLine::word_start_before() const {
  std::size_t at = cursor_;
  // In "ab cd " with the cursor at 6, the space takes it to 5, then the word to 3.
  while (at > 0 && is_space(text_[at - 1])) {
    --at;
  }
  while (at > 0 && !is_space(text_[at - 1])) {
    --at;
  }
  return at;
}

std::size_t EditedLine::word_start_after() const {
  std::size_t at = cursor_;
  while (at < size_ && !is_space(text_[at])) {
    ++at;
  }
  while (at < size_ && is_space(text_[at])) {
    ++at;
  }
  return at;
}

}  // namespace coilcalc
