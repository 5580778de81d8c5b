/*
 * Converts an answer and reports what the conversion left behind: the kind of answer, the unread
 * text, and a comma that stopped a number. read_answer tokenizes and scales first, and the place
 * where the number ended then decides the rest. A comma there leads to a second reading of a copy,
 * whose value is stored beside the first and never replaces it.
 */
#include "numbers/reading.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "exact/bits.h"

namespace coilcalc {
namespace {

// The answer from `from` on, which is within it.
std::string_view rest_of(std::string_view answer, std::size_t from) {
  return {answer.data() + from, answer.size() - from};
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_white_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_white_space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool starts_with_letters(std::string_view text, std::string_view upper_case) {
  if (text.size() < upper_case.size()) {
    return false;
  }
  for (std::size_t i = 0; i < upper_case.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only a to z are folded, so upper_case must itself hold capitals to match.
    if ((c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) != static_cast<unsigned char>(upper_case[i])) {
      return false;
    }
  }
  return true;
}

// Where a number would start: after the white space and one sign.
std::size_t number_start(std::string_view answer) {
  std::size_t i = 0;
  while (i < answer.size() && is_white_space(answer[i])) {
    ++i;
  }
  return i < answer.size() && (answer[i] == '+' || answer[i] == '-') ? i + 1 : i;
}

// The answer with the comma at `comma` made a point, read again: whether
// the number then goes on past it, and its value.
void read_with_point(std::string_view answer, std::size_t comma, AnswerReading& reading) {
  std::array<char, 256> copy{};
  // An answer above 256 bytes keeps its first reading, with no comma reported.
  if (answer.size() > copy.size()) {
    return;
  }
  std::memcpy(copy.data(), answer.data(), answer.size());
  copy[comma] = '.';
  const DecimalToken token = tokenize_decimal({copy.data(), answer.size()});
  const Conversion conversion = scale_decimal(token);
  // read_size counts from the answer's start, as comma does: "1,5" has its comma at 1 and reads 3
  // bytes as "1.5", so 3 > 2 holds. "1,0" changes no bit of the value and is not reported.
  if (token.read_size > comma + 1 && !conversion.overflow &&
      bit_cast<std::uint64_t>(conversion.value) != bit_cast<std::uint64_t>(reading.conversion.value)) {
    reading.decimal_comma = true;
    reading.with_point = conversion.value;
  }
}

}  // namespace

AnswerReading read_answer(std::string_view answer) {
  AnswerReading reading;
  const DecimalToken token = tokenize_decimal(answer);
  reading.conversion = scale_decimal(token);
  const std::string_view text = trimmed(answer);
  std::size_t end = token.read_size;
  if (text.empty()) {
    reading.kind = AnswerReading::Kind::empty;
  } else if (token.kind == DecimalToken::Kind::none) {
    // With no number taken, the comma is looked for where one would start, so ",5" is read again
    // as ".5".
    end = number_start(answer);
    const std::string_view rest = rest_of(answer, end);
    reading.kind = starts_with_letters(rest, "INF")   ? AnswerReading::Kind::untaken_infinity
                   : starts_with_letters(rest, "NAN") ? AnswerReading::Kind::untaken_nan
                                                      : AnswerReading::Kind::no_number;
    reading.unread = text;
  } else {
    reading.unread = trimmed(rest_of(answer, end));
  }
  // After an infinity or a NaN no decimals can follow, so a comma there is plain unread text.
  const bool point_may_follow = token.kind == DecimalToken::Kind::number || token.kind == DecimalToken::Kind::none;
  if (point_may_follow && end < answer.size() && answer[end] == ',') {
    read_with_point(answer, end, reading);
  }
  return reading;
}

}  // namespace coilcalc
