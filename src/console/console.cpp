#include "console.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fault.h"
#include "numbers/format.h"

namespace coilcalc {
namespace {

constexpr char end_of_input_byte = '\x1A';

// The three bytes with a meaning in an answer, the line feed, the carriage
// return and 1A, all lie below 1B, so one test passes every ordinary byte.
constexpr bool is_ordinary(char c) {
  return static_cast<unsigned char>(c) > static_cast<unsigned char>(end_of_input_byte);
}

// Room for the longest prompt in any character set, zero-terminated for the
// line editor.
constexpr std::size_t prompt_capacity = 256;

}  // namespace

Output::Output(int fd, WriteCall write_call) noexcept : fd_(fd), write_call_(write_call) {}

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

void Output::flush() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t written = write_call_(fd_, buffer_.data() + done, used_ - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(errno);
    }
    if (written == 0) {
      fail(EIO);
    }
    done += static_cast<std::size_t>(written);
  }
  used_ = 0;
}

void Output::fail(int error) {
  used_ = 0;  // nothing more may be attempted on the broken stream
  fault::write_stderr("coilcalc: write error on standard output: ");
  fault::write_stderr(std::strerror(error));
  fault::write_stderr("\n");
  _exit(1);
}

LineReader::LineReader(int fd, ReadCall read_call, Output& output) noexcept
    : fd_(fd), read_call_(read_call), output_(output) {}

// Out of line: called once per block of input, and inlined it would make the
// reader save more registers for every answer.
[[gnu::noinline]] bool LineReader::refill() {
  output_.flush();
  for (;;) {
    const ssize_t got = read_call_(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      position_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // End of file, or an error that no retry mends: the input is over.
    ended_ = true;
    return false;
  }
}

void LineReader::use_editor(LineEditor* editor) { editor_ = editor; }

std::optional<Answer> LineReader::read_edited_answer(Prompt question, std::string_view prompt) {
  if (ended_) {
    return std::nullopt;
  }
  output_.flush();
  std::array<char, prompt_capacity> prompt_text{};
  prompt.copy(prompt_text.data(), std::min(prompt.size(), prompt_text.size() - 1));
  char* const line = editor_->read_line(question, prompt_text.data());
  if (line == nullptr) {
    ended_ = true;
    return std::nullopt;
  }
  Answer answer;
  bool any_byte = false;
  for (const char* c = line; *c != '\0'; ++c) {
    if (*c == end_of_input_byte) {
      ended_ = true;
      break;
    }
    if (*c == '\r') {
      continue;
    }
    any_byte = true;
    if (answer.size < answer_capacity) {
      answer.bytes[answer.size++] = *c;
    }
  }
  editor_->remember(question, answer.view());
  LineEditor::release(line);
  if (ended_ && !any_byte) {
    return std::nullopt;
  }
  return answer;
}

std::optional<Answer> LineReader::read_answer() {
  // Built in place and returned by name, so that the answer is not copied.
  // Every byte other than a line feed, a 1A or a carriage return is kept
  // while there is room, so the answer holds a byte exactly when its size is
  // not zero. The size is counted in a local: a store of a byte of the
  // answer might alias the member, which would be read again every time.
  std::optional<Answer> result(std::in_place);
  Answer& answer = *result;
  std::size_t size = 0;
  const auto finish = [&](bool line_ended) {
    answer.size = size;
    if (!line_ended && size == 0) {
      result.reset();
    }
  };
  const auto keep = [&](char c) {
    if (size < answer_capacity) {
      answer.bytes[size++] = c;
    }
  };
  for (;;) {
    if (position_ == end_ && (ended_ || !refill())) {
      break;
    }
    const char* const start = buffer_.data() + position_;
    const std::size_t available = end_ - position_;
    // First a run of ordinary bytes, copied while there is room, then byte by
    // byte up to the end of the line.
    const std::size_t room = std::min(available, answer_capacity - size);
    std::size_t i = 0;
    while (i < room && is_ordinary(start[i])) {
      answer.bytes[size + i] = start[i];
      ++i;
    }
    size += i;
    for (; i < available; ++i) {
      const char c = start[i];
      if (is_ordinary(c)) [[likely]] {
        keep(c);
        continue;
      }
      if (c == '\n') {
        position_ += i + 1;
        finish(true);
        return result;
      }
      if (c == end_of_input_byte) {
        ended_ = true;
        position_ = end_;
        finish(false);
        return result;
      }
      if (c != '\r') {
        keep(c);
      }
    }
    position_ = end_;
  }
  finish(false);
  return result;
}

}  // namespace coilcalc
