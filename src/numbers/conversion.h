// Answers to numbers: the decimal conversion of R1, R2 and the coil values,
// and the integer conversion of the continue answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numbers/extended80.h"

namespace coilcalc {

// Only the first 18 significant digits of an answer count.
inline constexpr int kept_digit_limit = 18;
// The magnitude limit of the extended format's decimal exponents.
inline constexpr int extended_exponent_limit = extended80::largest_power_of_ten;

// The white space before a number: tab, line feed, vertical tab, form feed,
// carriage return and space. Every byte above the space is none: one test
// for nearly all.
constexpr bool is_white_space(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' && (byte == ' ' || (byte >= '\t' && byte <= '\r'));
}

// What the text of a decimal answer holds, before any arithmetic.
struct DecimalToken {
  enum class Kind { none, number, infinity, nan };
  Kind kind = Kind::none;
  bool negative = false;
  std::uint64_t digits = 0;                 // the kept significant digits as an integer
  std::int64_t exponent = 0;                // the exponent part, saturated far beyond the limit
  std::int64_t point_digits = 0;            // digits after the point up to the last kept digit
  std::int64_t dropped_integer_digits = 0;  // digits dropped before the point
  std::size_t read_size = 0;                // bytes of the answer the number took, white space before it included
};

// The text rules of a decimal answer: white space, one sign, INF and NAN
// right after a sign, digits with at most one point, an exponent part.
DecimalToken tokenize_decimal(std::string_view answer);

// The power of ten the kept digits of a number are scaled by.
constexpr std::int64_t decimal_power(const DecimalToken& token) {
  return token.exponent - token.point_digits + token.dropped_integer_digits;
}

// A decimal answer's value, or the overflow of the extended format, the one
// fault possible here (the console then stops with "Overflow").
struct Conversion {
  double value;
  bool overflow;
};

// The token's value: a plain decimal (no exponent part, at most four
// decimals, below 2^53) as one binary64 division, every other number by its
// kept digits scaled once in the 80-bit extended format and rounded to
// double.
Conversion scale_decimal(const DecimalToken& token);

// The two in one.
Conversion convert_decimal(std::string_view answer);

// The continue answer as the 16-bit loop control: digits accumulated in 32
// bits with wrap-around, negated after a minus sign, low 16 bits kept.
std::int16_t convert_integer(std::string_view answer);

}  // namespace coilcalc
