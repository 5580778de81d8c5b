// A plain, independent model of the dialogue, for the fuzz targets and the
// end-to-end robustness tests: how the input bytes split into answers, how
// the continue answer becomes the loop control, which prompts and result
// lines the answers call for, and the shape of the bytes written.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "texts/texts.h"

namespace coilcalc::model {

inline constexpr std::size_t kept_answer_bytes = 79;

inline bool is_white_space(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The continue answer as the loop control: white space, one sign, digits
// accumulated modulo 2^32, negated after a minus, the low 16 bits read as a
// two's complement number.
inline int integer_value(std::string_view answer) {
  constexpr std::uint64_t modulus = std::uint64_t{1} << 32;
  std::size_t i = 0;
  while (i < answer.size() && is_white_space(answer[i])) {
    ++i;
  }
  bool negative = false;
  if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) {
    negative = answer[i] == '-';
    ++i;
  }
  std::uint64_t value = 0;
  for (; i < answer.size() && is_decimal_digit(answer[i]); ++i) {
    value = (value * 10 + static_cast<std::uint64_t>(answer[i] - '0')) % modulus;
  }
  if (negative) {
    value = (modulus - value) % modulus;
  }
  const auto low = static_cast<int>(value % 65536);
  return low >= 32768 ? low - 65536 : low;
}

// The byte order marks at the start of the input: UTF-8's is skipped, and
// one of UTF-16, of either order, stops the run at its first read with
// status 2, after the first prompt.
inline constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
inline constexpr int status_utf16_input = 2;

inline bool starts_utf16(std::string_view input) {
  return input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF");
}

// The answers in the input: a line feed ends one, carriage returns are
// dropped, 79 bytes are kept, a last line without a line feed counts when it
// has a byte, and the byte 1A ends the input.
inline std::vector<std::string> split_answers(std::string_view input) {
  if (input.starts_with(utf8_mark)) {
    input.remove_prefix(utf8_mark.size());
  }
  std::vector<std::string> answers;
  std::string current;
  bool any_byte = false;
  for (const char c : input) {
    if (c == '\n') {
      answers.push_back(current);
      current.clear();
      any_byte = false;
    } else if (c == '\x1A') {
      break;
    } else if (c != '\r') {
      any_byte = true;
      if (current.size() < kept_answer_bytes) {
        current += c;
      }
    }
  }
  if (any_byte) {
    answers.push_back(current);
  }
  return answers;
}

// What the output is made of: the six prompts and the three result lines of
// one iteration, taken together.
enum class Piece { p1, p2, p3, p4, p5, p6, results };

inline const char* piece_name(Piece piece) {
  constexpr std::array<const char*, 7> names = {"P1", "P2", "P3", "P4", "P5", "P6", "L1-L3"};
  return names.at(static_cast<std::size_t>(piece));
}

struct Dialogue {
  std::vector<Piece> pieces;
  int status = 0;
};

// The pieces that the answers call for when no fault stops the run, and the
// exit status.
inline Dialogue expected_dialogue(const std::vector<std::string>& answers) {
  Dialogue dialogue;
  std::size_t next = 0;
  const auto ask = [&](Piece prompt) {
    dialogue.pieces.push_back(prompt);
    return next < answers.size() ? &answers[next++] : nullptr;
  };
  dialogue.status = 1;
  if (ask(Piece::p1) == nullptr || ask(Piece::p2) == nullptr) {
    return dialogue;
  }
  for (;;) {
    if (ask(Piece::p3) == nullptr || ask(Piece::p4) == nullptr || ask(Piece::p5) == nullptr) {
      return dialogue;
    }
    dialogue.pieces.push_back(Piece::results);
    const std::string* answer = ask(Piece::p6);
    if (answer == nullptr || integer_value(*answer) != 1) {
      dialogue.status = 0;
      return dialogue;
    }
  }
}

// The length of a "%6.3f" text at the start of text, or 0 when there is
// none: an optional minus, digits without a superfluous leading zero, a point
// and three decimals, or +INF, -INF, +NAN, -NAN, right-aligned in six.
inline std::size_t number_length(std::string_view text) {
  std::size_t padding = 0;
  while (padding < text.size() && text[padding] == ' ') {
    ++padding;
  }
  const std::string_view body = text.substr(padding);
  std::size_t length = 0;
  for (const std::string_view special : {"+INF", "-INF", "+NAN", "-NAN"}) {
    if (body.starts_with(special)) {
      length = special.size();
    }
  }
  if (length == 0) {
    std::size_t i = body.starts_with('-') ? 1 : 0;
    const std::size_t first_digit = i;
    while (i < body.size() && is_decimal_digit(body[i])) {
      ++i;
    }
    const std::size_t integer_digits = i - first_digit;
    if (integer_digits == 0 || (integer_digits > 1 && body[first_digit] == '0')) {
      return 0;
    }
    if (i + 4 > body.size() || body[i] != '.' || !is_decimal_digit(body[i + 1]) || !is_decimal_digit(body[i + 2]) ||
        !is_decimal_digit(body[i + 3])) {
      return 0;
    }
    length = i + 4;
  }
  const bool aligned = length < 6 ? padding + length == 6 : padding == 0;
  return aligned ? padding + length : 0;
}

struct ParsedOutput {
  std::vector<Piece> pieces;
  std::string error;  // empty when every byte belongs to a piece
};

// Splits the output into pieces; stops at the first byte that belongs to
// none.
inline ParsedOutput parse_output(std::string_view out, const Texts& texts) {
  ParsedOutput parsed;
  const auto take_text = [&](std::string_view text) {
    if (!out.starts_with(text)) {
      return false;
    }
    out.remove_prefix(text.size());
    return true;
  };
  const auto take_number = [&] {
    const std::size_t length = number_length(out);
    out.remove_prefix(length);
    return length != 0;
  };
  // Text, number, text, ...: a result line's pieces around its numbers.
  const auto take_line = [&](const auto& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if ((i > 0 && !take_number()) || !take_text(pieces[i])) {
        return false;
      }
    }
    return true;
  };
  while (!out.empty()) {
    const std::size_t at = out.size();
    bool found = false;
    for (std::size_t p = 0; p < texts.prompts.size() && !found; ++p) {
      if (take_text(texts.prompts[p])) {
        parsed.pieces.push_back(static_cast<Piece>(p));
        found = true;
      }
    }
    if (!found && out.starts_with(texts.l1[0])) {
      if (!take_line(texts.l1) || !take_line(texts.l2) || !take_line(texts.l3)) {
        parsed.error = "a malformed result line";
        return parsed;
      }
      parsed.pieces.push_back(Piece::results);
      found = true;
    }
    if (!found) {
      parsed.error = "bytes that are neither a prompt nor a result line, " + std::to_string(at) + " bytes from the end";
      return parsed;
    }
  }
  return parsed;
}

// How a run ended.
struct Ending {
  int status = 0;         // the exit status, 3 after the fault stop
  bool overflow = false;  // the fault stop's condition was overflow
};

// Checks the output of a run on input: the pieces are exactly those the
// answers call for, with the model's exit status; or, after the fault stop,
// those up to a prompt whose answer was read and converted there: P5, or P1
// and P2 for an extended overflow of the conversion. Returns what is wrong,
// or an empty string.
inline std::string check_run(std::string_view input, std::string_view out, Ending ending, const Texts& texts) {
  const ParsedOutput parsed = parse_output(out, texts);
  if (!parsed.error.empty()) {
    return parsed.error;
  }
  if (starts_utf16(input)) {
    const bool first_prompt_only = parsed.pieces.size() == 1 && parsed.pieces[0] == Piece::p1;
    return first_prompt_only && ending.status == status_utf16_input ? "" : "UTF-16 input not stopped at its first read";
  }
  const Dialogue expected = expected_dialogue(split_answers(input));
  const std::vector<Piece>& got = parsed.pieces;
  const auto describe = [&] {
    std::string text = "pieces written:";
    for (const Piece piece : got) {
      text.append(" ").append(piece_name(piece));
    }
    text += "; the answers call for " + std::to_string(expected.pieces.size()) + " pieces, exit status " +
            std::to_string(expected.status);
    return text;
  };
  if (ending.status != 3) {
    if (got != expected.pieces || ending.status != expected.status) {
      return "status " + std::to_string(ending.status) + " and " + describe();
    }
    return "";
  }
  if (got.empty() || got.size() >= expected.pieces.size() ||
      !std::equal(got.begin(), got.end(), expected.pieces.begin())) {
    return "a fault stop where no answer was converted: " + describe();
  }
  const Piece last = got.back();
  const Piece following = expected.pieces[got.size()];
  const bool after_conversion = (last == Piece::p1 && following == Piece::p2) ||
                                (last == Piece::p2 && following == Piece::p3) ||
                                (last == Piece::p5 && following == Piece::results);
  if (!after_conversion) {
    return "a fault stop where no answer was converted: " + describe();
  }
  if (last != Piece::p5 && !ending.overflow) {
    return "a fault other than overflow in the conversion of R1 or R2";
  }
  return "";
}

}  // namespace coilcalc::model
