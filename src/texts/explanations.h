// The words for a person, in Russian and UTF-8, the same on every face: a
// notice of what an answer was read as, and the explanation of a fault.
// The console writes them on standard error at a terminal, converted to its
// character set; the page shows them under its fields.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "circuit.h"
#include "numbers/reading.h"
#include "texts/texts.h"

namespace coilcalc {

// Words as the bytes a person's terminal shows: writes at most `room` bytes
// to out and returns how many. The terminal's set may lack a character (φ on
// a KOI8-R terminal): it is then shown as well as the set allows.
using WordsEncoder = std::size_t (*)(std::string_view utf8, char* out, std::size_t room);

// For a terminal that reads UTF-8.
std::size_t words_as_utf8(std::string_view utf8, char* out, std::size_t room);

// Words built in room of their own; what does not fit is cut.
class Words {
 public:
  static constexpr std::size_t capacity = 1024;

  void add(std::string_view text);
  void add_value(double x);  // the shortest decimal that reads back as x
  [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }
  [[nodiscard]] bool empty() const { return size_ == 0; }

 private:
  std::array<char, capacity> bytes_{};
  std::size_t size_ = 0;
};

// What the console read for one answer to a decimal question, when a person
// should hear of it, as one line with its line end; nothing when the answer
// was read as typed. `line_size` is the line's size in bytes (more than
// `kept_at_most`, the most bytes the line reader keeps of an answer: its end
// was dropped); `replaced` counts the characters that code page 866 lacks,
// read as '?'.
Words answer_notice(Prompt question, const AnswerReading& reading, std::size_t line_size, std::size_t kept_at_most,
                    std::size_t replaced);

// The same for the page's hint under a field: the notice, or for an answer
// read as typed the value read ("Прочитано 10.").
Words answer_hint(Prompt question, const AnswerReading& reading, std::size_t line_size, std::size_t kept_at_most,
                  std::size_t replaced);

// Why the run stopped, in lines that follow the fault line: the overflow of
// an answer's conversion, or a fault of the computation.
Words conversion_overflow_explanation(Prompt question);
Words fault_explanation(const Computation& computation, const CircuitInputs& in);

}  // namespace coilcalc
