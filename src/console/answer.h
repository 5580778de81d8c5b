// The rules that make bytes of input an answer, in one place: the block
// reader, the line editor's lines and the page's fields all go through them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace coilcalc {

// An answer keeps the first 79 bytes of its line; the rest of the line is
// dropped.
inline constexpr std::size_t answer_capacity = 79;

struct Answer {
  std::array<char, answer_capacity + 1> bytes{};  // zero-terminated
  std::size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};

// Where the scan of a run of bytes stopped, and why.
enum class AnswerEnd : unsigned char {
  open,          // the run ended inside the line: the answer may go on
  line_feed,     // a line feed ended the answer
  end_of_input,  // a 1A ended the answer, and the input for the rest of the run
};

struct AnswerScan {
  std::size_t used;  // bytes of the run taken, a final line feed or 1A included
  AnswerEnd end;
};

namespace answer_detail {

inline constexpr char end_of_input_byte = '\x1A';

// The three bytes with a meaning in an answer, the line feed, the carriage
// return and 1A, all lie below 1B, so one test passes every ordinary byte.
constexpr bool is_ordinary(char c) {
  return static_cast<unsigned char>(c) > static_cast<unsigned char>(end_of_input_byte);
}

// The high bit of each byte of the eight at `bytes` that is not ordinary,
// and maybe of bytes after the first such one, where the subtraction
// borrows: the lowest bit set marks the first. Little-endian: the first byte
// is the lowest.
inline std::uint64_t special_bytes(const char* bytes) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t high_bits = 0x8080808080808080;
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  // A byte below 1B wraps around to set its high bit; one of 80 or above
  // has its own high bit set, which ~word clears.
  return (word - ones * (static_cast<unsigned char>(end_of_input_byte) + 1)) & ~word & high_bits;
}

// Where the first byte of `run` that is not ordinary stands, or `limit` or
// more when none stands before it: eight bytes at a time while the run
// holds them, then byte by byte.
inline std::size_t first_special(std::string_view run, std::size_t limit) {
  std::size_t i = 0;
  while (run.size() - i >= sizeof(std::uint64_t)) {
    const std::uint64_t special = special_bytes(run.data() + i);
    if (special != 0) {
      return i + static_cast<unsigned>(std::countr_zero(special)) / 8;
    }
    i += sizeof(std::uint64_t);
    if (i >= limit) {
      return i;
    }
  }
  while (i < limit && is_ordinary(run[i])) {
    ++i;
  }
  return i;
}

}  // namespace answer_detail

// Adds the bytes of `run` to `answer`, which holds what earlier runs of the
// same line gave: a line feed ends the answer, a carriage return is dropped
// wherever it stands, a 1A ends the answer and the input, and every other
// byte is kept while the answer has room, the rest of the line dropped.
// Bytes are only ever appended to an answer, which starts as zeros, so it
// stays zero-terminated. Inline: the block reader calls it for every answer.
// The size is counted in a local, since a store of a byte might alias the
// member.
inline AnswerScan scan_answer(std::string_view run, Answer& answer) {
  using answer_detail::is_ordinary;
  std::size_t size = answer.size;
  // First a run of ordinary bytes, copied while there is room, then byte by
  // byte up to the end of the line.
  const std::size_t room = std::min(run.size(), answer_capacity - size);
  std::size_t i = 0;
  while (i < room && is_ordinary(run[i])) {
    answer.bytes[size + i] = run[i];
    ++i;
  }
  size += i;
  for (; i < run.size(); ++i) {
    const char c = run[i];
    if (!is_ordinary(c)) [[unlikely]] {
      if (c == '\n') {
        answer.size = size;
        return {i + 1, AnswerEnd::line_feed};
      }
      if (c == answer_detail::end_of_input_byte) {
        answer.size = size;
        return {i + 1, AnswerEnd::end_of_input};
      }
      if (c == '\r') {
        continue;
      }
    }
    if (size < answer_capacity) {
      answer.bytes[size++] = c;
    }
  }
  answer.size = size;
  return {run.size(), AnswerEnd::open};
}

// The answer of a line that lies whole at the start of `run` when none of
// the rules but the line feed applies to it: ordinary bytes, no more than an
// answer keeps, then a line feed. It is then the run's own bytes, read in
// place; nothing otherwise, and the caller scans the run. Inline: the block
// reader tries it for every answer.
struct InPlaceAnswer {
  std::string_view answer;
  std::size_t used;  // the answer's bytes and its line feed
};
inline std::optional<InPlaceAnswer> answer_in_place(std::string_view run) {
  const std::size_t limit = std::min(run.size(), answer_capacity + 1);
  const std::size_t end = answer_detail::first_special(run, limit);
  if (end < limit && run[end] == '\n') {
    return InPlaceAnswer{std::string_view(run.data(), end), end + 1};
  }
  return std::nullopt;
}

// Whether an answer counts: one that a line feed ended always does, one that
// the end of the input cut short (a 1A, or no more bytes) when it holds a
// byte.
constexpr bool answer_counts(const Answer& answer, AnswerEnd end) {
  return end == AnswerEnd::line_feed || answer.size > 0;
}

// The answer of one whole line, as if a line end followed it: a field's text
// on the page, a line from the line editor. `end` tells whether a 1A in it
// ended the input too (the answer then counts only when it holds a byte).
struct LineAnswer {
  Answer answer;
  AnswerEnd end;          // line_feed or end_of_input
  std::size_t line_size;  // the bytes the rules took, up to a 1A or line feed that ended it
  bool counts() const { return answer_counts(answer, end); }
};
LineAnswer answer_of_line(std::string_view line);

}  // namespace coilcalc
