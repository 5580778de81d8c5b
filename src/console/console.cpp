#include "console/console.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "console/platform.h"
#include "numbers/format.h"

namespace coilcalc {

PaddedText::PaddedText(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) {
    const std::size_t taken = part.copy(bytes_.data() + size_, capacity - size_);
    size_ += taken;
  }
  padded_size_ = std::max(block_size, (size_ + block_size - 1) / block_size * block_size);
}

ErrorStream::ErrorStream(int fd, WriteCall write_call) noexcept : fd_(fd), write_call_(write_call) {}

void ErrorStream::write(std::string_view bytes) const { static_cast<void>(write_all(write_call_, fd_, bytes)); }

Output::Output(int fd, WriteCall write_call, const ErrorStream& errors) noexcept
    : fd_(fd), write_call_(write_call), errors_(errors) {}

void Output::write_through(std::string_view bytes) {
  while (bytes.size() > capacity - used_) {
    const std::size_t room = capacity - used_;
    std::memcpy(buffer_.data() + used_, bytes.data(), room);
    used_ = capacity;
    bytes.remove_prefix(room);
    flush();
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void Output::write_with_numbers(std::span<const PaddedText> pieces, std::span<const double> numbers) {
  // Room for the widest pieces and numbers: no sum to work out, and only a
  // few kilobytes for the result lines.
  const std::size_t room_needed = pieces.size() * PaddedText::capacity + numbers.size() * fixed3_capacity;
  if (room_needed > capacity - used_) [[unlikely]] {
    flush();
    if (room_needed > capacity) {
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        write(pieces[i]);
        write_number(numbers[i]);
      }
      write(pieces.back());
      return;
    }
  }
  char* to = buffer_.data() + used_;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    to = copy_blocks(pieces[i], to);
    to += format_fixed3(numbers[i], to);
  }
  to = copy_blocks(pieces.back(), to);
  used_ = static_cast<std::size_t>(to - buffer_.data());
}

// Out of line: inlined into flush(), and so into write_with_numbers, it
// would make the result lines save more registers.
[[gnu::noinline]] int write_all(WriteCall write, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (written == 0) {
      return EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

void Output::flush() {
  const int error = write_all(write_call_, fd_, {buffer_.data(), used_});
  if (error != 0) {
    fail(error);
  }
  used_ = 0;
}

void Output::fail(int error) {
  used_ = 0;  // nothing more may be attempted on the broken stream
  errors_.write("coilcalc: write error on standard output: ");
  errors_.write(std::strerror(error));
  errors_.write("\n");
  platform::end_run(status_write_error);
}

LineReader::LineReader(int fd, ReadCall read_call, Output& output) noexcept
    : fd_(fd), read_call_(read_call), output_(output) {}

// Out of line: called once per block of input, and inlined it would make the
// reader save more registers for every answer.
[[gnu::noinline]] bool LineReader::refill() {
  output_.flush();
  const std::size_t got = read_into(0);
  if (got == 0) {
    ended_ = true;
    return false;
  }
  position_ = 0;
  end_ = got;
  if (!started_) [[unlikely]] {
    started_ = true;
    return take_byte_order_mark();
  }
  return true;
}

// Reads a block into the buffer from `from` on; its size, or 0 at the end of
// file or at an error that no retry mends: the input is then over.
std::size_t LineReader::read_into(std::size_t from) {
  for (;;) {
    const ssize_t got = read_call_(fd_, buffer_.data() + from, buffer_.size() - from);
    if (got > 0) {
      return static_cast<std::size_t>(got);
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    return 0;
  }
}

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16_little_endian_mark = "\xFF\xFE";
constexpr std::string_view utf16_big_endian_mark = "\xFE\xFF";

// Whether the bytes are the start of a mark, but not yet all of it.
bool cut_mark(std::string_view start) {
  constexpr std::array<std::string_view, 3> marks = {utf8_mark, utf16_little_endian_mark, utf16_big_endian_mark};
  return std::any_of(marks.begin(), marks.end(),
                     [start](std::string_view mark) { return start.size() < mark.size() && mark.starts_with(start); });
}

}  // namespace

// The first block: the UTF-8 mark is skipped, a UTF-16 one ends the input.
bool LineReader::take_byte_order_mark() {
  while (cut_mark({buffer_.data(), end_})) {
    const std::size_t got = read_into(end_);
    if (got == 0) {
      break;
    }
    end_ += got;
  }
  const std::string_view start(buffer_.data(), end_);
  if (start.starts_with(utf8_mark)) {
    position_ = utf8_mark.size();
  } else if (start.starts_with(utf16_little_endian_mark) || start.starts_with(utf16_big_endian_mark)) {
    refused_mark_ =
        start.starts_with(utf16_little_endian_mark) ? RefusedMark::utf16_little_endian : RefusedMark::utf16_big_endian;
    ended_ = true;
    position_ = end_ = 0;
    return false;
  }
  return true;
}

void LineReader::use_editor(const LineEditor& editor) { editor_ = editor; }

void LineReader::end_prompt_line_at_end_of_input() { end_prompt_line_ = true; }

std::nullopt_t LineReader::no_answer() {
  if (end_prompt_line_) {
    output_.write("\n");
  }
  return std::nullopt;
}

std::optional<std::string_view> LineReader::read_edited_answer(Prompt question, std::string_view prompt) {
  // After a 1A the prompt still shows, as it does when the editor is not
  // used, and finds the input ended.
  if (ended_) {
    output_.write(prompt);
    return no_answer();
  }
  output_.flush();
  // The prompt zero-terminated, for the editor: it is a padded text's bytes.
  std::array<char, PaddedText::capacity + 1> prompt_text{};
  prompt.copy(prompt_text.data(), std::min(prompt.size(), PaddedText::capacity));
  const LineEditor::Line line = editor_->read_line(question, prompt_text.data());
  if (line.bytes == nullptr) {
    ended_ = true;
    return no_answer();
  }
  const LineAnswer edited = answer_of_line(line.bytes);
  LineEditor::release(line.bytes);
  ended_ = edited.end == AnswerEnd::end_of_input;
  editor_->remember(question, edited.answer.view());
  if (!edited.counts()) {
    return no_answer();
  }
  copied_ = edited.answer;
  copied_line_size_ = edited.line_size;
  copied_replaced_ = line.replaced;
  return copied_.view();
}

std::optional<std::string_view> LineReader::read_answer() {
  // A block is read first when none is left, so that a line that comes in a
  // block of its own, as typed lines do, is read in place too; ask() found
  // no line in place in what was left.
  if (position_ == end_ && !ended_) {
    refill();
  }
  const std::optional<InPlaceAnswer> in_place = answer_in_place({buffer_.data() + position_, end_ - position_});
  if (in_place) {
    position_ += in_place->used;
    return in_place->answer;
  }
  return read_copied_answer();
}

std::optional<std::string_view> LineReader::read_copied_answer() {
  copied_ = Answer{};
  copied_line_size_ = 0;
  copied_replaced_ = 0;
  for (;;) {
    if (position_ == end_ && (ended_ || !refill())) {
      break;
    }
    const AnswerScan scan = scan_answer({buffer_.data() + position_, end_ - position_}, copied_);
    position_ += scan.used;
    copied_line_size_ += scan.end == AnswerEnd::open ? scan.used : scan.used - 1;
    if (scan.end == AnswerEnd::line_feed) {
      return copied_.view();
    }
    if (scan.end == AnswerEnd::end_of_input) {
      ended_ = true;
      position_ = end_;
      break;
    }
  }
  if (!answer_counts(copied_, AnswerEnd::end_of_input)) {
    return no_answer();
  }
  return copied_.view();
}

}  // namespace coilcalc
