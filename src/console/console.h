// The console streams: answers read line by line from standard input, and a
// buffer for everything written to standard output.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "console/answer.h"
#include "console/line_editor.h"
#include "numbers/format.h"
#include "texts/texts.h"

namespace coilcalc {

// The system calls the console goes through; tests and the fuzz target put
// memory behind them.
using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t size);
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t size);

// Writes every byte through `write`, making the call again when a signal
// interrupted it. Returns 0, or the error that stopped it: a write that made
// no progress is EIO, since making it again would not mend it.
int write_all(WriteCall write, int fd, std::string_view bytes);

// A text the output writes again and again, a prompt or a fixed piece of a
// result line: its bytes are followed by readable room up to a whole number
// of blocks, so that the output copies it block by block, without a call
// for its exact size.
class PaddedText {
 public:
  static constexpr std::size_t block_size = 32;
  // Room for the longest text in any character set: the longest prompt has
  // 57 characters, and no character takes more than four bytes.
  static constexpr std::size_t capacity = 256;
  static_assert(capacity % block_size == 0);

  PaddedText() = default;
  // The parts joined in the order given; bytes beyond the capacity are cut.
  PaddedText(std::initializer_list<std::string_view> parts);

  [[nodiscard]] const char* data() const { return bytes_.data(); }
  [[nodiscard]] std::size_t size() const { return size_; }
  // What the output copies: whole blocks, one at least.
  [[nodiscard]] std::size_t padded_size() const { return padded_size_; }
  [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, capacity> bytes_{};
  std::size_t size_ = 0;
  // One block even for no bytes: the output copies the first block of every
  // text without a test.
  std::size_t padded_size_ = block_size;
};

// Standard error, unbuffered: each message goes out as it is written, after
// the caller has flushed standard output. A message that cannot be written
// has nowhere else to go, and is lost.
class ErrorStream {
 public:
  ErrorStream(int fd, WriteCall write_call) noexcept;

  void write(std::string_view bytes) const;

 private:
  int fd_;
  WriteCall write_call_;
};

// The exit status of a run whose standard output cannot be written.
inline constexpr int status_write_error = 1;

// Buffers standard output: it is written when full, before the program waits
// for input and at the end. A write error ends the program at once with
// status_write_error and one line on the error stream that names it.
class Output {
 public:
  static constexpr std::size_t capacity = std::size_t{64} * 1024;

  Output(int fd, WriteCall write_call, const ErrorStream& errors) noexcept;

  // The common case, bytes that fit, is inline: the dialogue writes a dozen
  // short pieces for every iteration.
  void write(std::string_view bytes) {
    if (bytes.size() <= capacity - used_) [[likely]] {
      std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    write_through(bytes);
  }
  void write(const PaddedText& text) {
    if (text.padded_size() <= capacity - used_) [[likely]] {
      used_ = static_cast<std::size_t>(copy_blocks(text, buffer_.data() + used_) - buffer_.data());
      return;
    }
    write_through(text.view());
  }
  // Writes pieces[0], numbers[0] in "%6.3f", pieces[1], and so on to the
  // last piece, which follows the last number: result lines, checked for
  // room once. There is one piece more than there are numbers.
  void write_with_numbers(std::span<const PaddedText> pieces, std::span<const double> numbers);
  // Appends "%6.3f" of x.
  void write_number(double x) {
    if (capacity - used_ < fixed3_capacity) [[unlikely]] {
      flush();
    }
    used_ += format_fixed3(x, buffer_.data() + used_);
  }
  void flush();

 private:
  // Copies the text block by block to `to`, the first block without a test
  // (every text has one), and returns the end of its bytes there.
  static char* copy_blocks(const PaddedText& text, char* to) {
    // Through locals: a store into the buffer might alias the text's
    // members, which would be read again for every block.
    const char* const from = text.data();
    const std::size_t size = text.size();
    std::memcpy(to, from, PaddedText::block_size);
    // The second block without a loop: every prompt in code page 866 fits
    // in two.
    if (size <= PaddedText::block_size) {
      return to + size;
    }
    std::memcpy(to + PaddedText::block_size, from + PaddedText::block_size, PaddedText::block_size);
    for (std::size_t i = 2 * PaddedText::block_size; i < size; i += PaddedText::block_size) {
      std::memcpy(to + i, from + i, PaddedText::block_size);
    }
    return to + size;
  }
  // Fills the buffer, flushes it, and goes on until the rest fits.
  void write_through(std::string_view bytes);
  [[noreturn]] void fail(int error);

  int fd_;
  WriteCall write_call_;
  const ErrorStream& errors_;
  std::size_t used_ = 0;
  std::array<char, capacity> buffer_;
};

// A byte order mark that stops the input at its first read: the answers are
// in UTF-16, whose bytes no answer can be read from.
enum class RefusedMark : unsigned char { none, utf16_little_endian, utf16_big_endian };

// Reads answers from standard input, by the rules of answer.h; a last line
// without a line feed counts when it holds a byte. An input that starts with
// the UTF-8 byte order mark is read from the byte after it; one that starts
// with a UTF-16 mark, of either order, ends at its first read. A mark split
// across reads counts the same.
class LineReader {
 public:
  static constexpr std::size_t capacity = std::size_t{64} * 1024;

  // The output is flushed before every read that may block, so a prompt is
  // out before its answer is awaited.
  LineReader(int fd, ReadCall read_call, Output& output) noexcept;

  // Writes the prompt of the question and reads the answer to it: the next
  // line, or nothing when the input ends before any byte of it (end of file,
  // a 1A, a read error). The answer's bytes last until the next question:
  // where the line lies whole in the buffer they are read there, in place.
  std::optional<std::string_view> ask(Prompt question, const PaddedText& prompt) {
    if (editor_) [[unlikely]] {
      return read_edited_answer(question, prompt.view());
    }
    output_.write(prompt);
    // A line that lies whole in the buffer, the common case, is read inline,
    // with no call and no registers saved for it.
    const std::optional<InPlaceAnswer> in_place = answer_in_place({buffer_.data() + position_, end_ - position_});
    if (in_place) [[likely]] {
      position_ += in_place->used;
      // From its pointer and size: the member returned as it is goes through
      // the stack on its way to the caller's registers.
      return std::string_view(in_place->answer.data(), in_place->answer.size());
    }
    return read_answer();
  }

  // From now on answers are read through the line editor, which shows the
  // prompt itself and recalls each question's earlier answers. The editor's
  // lines follow the same rules as any other.
  void use_editor(const LineEditor& editor);

  // From now on the end of input at a prompt ends the prompt's line, as on a
  // terminal, where the shell's next prompt would otherwise follow it on
  // that line; elsewhere nothing more is written.
  void end_prompt_line_at_end_of_input();

  // The size in bytes of the line an answer just returned was read from:
  // more than the answer holds where the line was cut at 79 bytes. A line
  // read in place is the answer itself.
  [[nodiscard]] std::size_t line_size_of(std::string_view answer) const {
    return answer.data() == copied_.bytes.data() ? copied_line_size_ : answer.size();
  }

  // How many characters of the line an answer just returned was read from
  // became a '?' the person did not type: only an editor's line has them.
  [[nodiscard]] std::size_t replaced_in(std::string_view answer) const {
    return answer.data() == copied_.bytes.data() ? copied_replaced_ : 0;
  }

  // The UTF-16 mark the input started with, once it is read.
  [[nodiscard]] RefusedMark refused_mark() const { return refused_mark_; }

 private:
  std::optional<std::string_view> read_answer();
  std::optional<std::string_view> read_copied_answer();
  std::optional<std::string_view> read_edited_answer(Prompt question, std::string_view prompt);
  bool refill();
  std::size_t read_into(std::size_t from);
  bool take_byte_order_mark();
  // What the end of input at a prompt leaves: no answer.
  std::nullopt_t no_answer();

  int fd_;
  ReadCall read_call_;
  Output& output_;
  std::optional<LineEditor> editor_;
  bool ended_ = false;
  bool end_prompt_line_ = false;
  bool started_ = false;  // the first bytes of the input are read
  RefusedMark refused_mark_ = RefusedMark::none;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  Answer copied_;  // an answer whose line does not lie whole in the buffer, or is edited
  std::size_t copied_line_size_ = 0;
  std::size_t copied_replaced_ = 0;
  std::array<char, capacity> buffer_;
};

}  // namespace coilcalc
