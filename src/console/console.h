// The console streams: answers read line by line from standard input, and a
// buffer for everything written to standard output.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "numbers/format.h"
#include "line_editor.h"
#include "texts/texts.h"

namespace coilcalc {

// An answer keeps its first 79 bytes; the rest of its line is dropped.
inline constexpr std::size_t answer_capacity = 79;

struct Answer {
  std::array<char, answer_capacity + 1> bytes{};  // zero-terminated
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};

// The system calls the console goes through; tests and the fuzz target put
// memory behind them.
using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t size);
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t size);

// Buffers standard output: it is written when full, before the program waits
// for input and at the end. A write error ends the program with status 1
// and one line on standard error that names it.
class Output {
 public:
  static constexpr std::size_t capacity = std::size_t{64} * 1024;

  explicit Output(int fd, WriteCall write_call) noexcept;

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
  // Appends "%6.3f" of x.
  void write_number(double x) {
    if (capacity - used_ < fixed3_capacity) [[unlikely]] {
      flush();
    }
    used_ += format_fixed3(x, buffer_.data() + used_);
  }
  void flush();

 private:
  // Fills the buffer, flushes it, and goes on until the rest fits.
  void write_through(std::string_view bytes);
  [[noreturn]] void fail(int error);

  int fd_;
  WriteCall write_call_;
  std::size_t used_ = 0;
  std::array<char, capacity> buffer_;
};

// Reads answers from standard input. A line feed ends an answer, carriage
// returns are dropped wherever they stand, a last line without a line feed
// still counts, and the byte 1A ends the input for the rest of the run.
class LineReader {
 public:
  static constexpr std::size_t capacity = std::size_t{64} * 1024;

  // The output is flushed before every read that may block, so a prompt is
  // out before its answer is awaited.
  LineReader(int fd, ReadCall read_call, Output& output) noexcept;

  // Writes the prompt of the question and reads the answer to it: the next
  // line, or nothing when the input ends before any byte of it (end of file,
  // a 1A, a read error).
  std::optional<Answer> ask(Prompt question, std::string_view prompt) {
    if (editor_ != nullptr) [[unlikely]] {
      return read_edited_answer(question, prompt);
    }
    output_.write(prompt);
    return read_answer();
  }

  // From now on answers are read through the line editor, which shows the
  // prompt itself and recalls each question's earlier answers. The editor's
  // lines follow the same rules as any other.
  void use_editor(LineEditor* editor);

 private:
  std::optional<Answer> read_answer();
  std::optional<Answer> read_edited_answer(Prompt question, std::string_view prompt);
  bool refill();

  int fd_;
  ReadCall read_call_;
  Output& output_;
  LineEditor* editor_ = nullptr;
  bool ended_ = false;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::array<char, capacity> buffer_;
};

}  // namespace coilcalc
