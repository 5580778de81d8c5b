// Nonnegative fixed-point numbers of many 32-bit words, for the arguments
// whose binary64 evaluation cannot decide the rounding, and for the argument
// reduction of large arguments. Word 0 is the integer part; word i weighs
// 2^(-32 i). Every operation works on the first n words and truncates: its
// error is below one unit of word n - 1, called U below.
#pragma once

#include <array>
#include <cstdint>

#include "double_double.h"

namespace coilcalc::elementary {

inline constexpr int max_words = 48;

struct Fixed {
  std::array<std::uint32_t, max_words> word{};
};

Fixed add(const Fixed& a, const Fixed& b, int n);
// a - b for a >= b.
Fixed subtract(const Fixed& a, const Fixed& b, int n);
// a * b truncated, for a * b < 2^32: error below U * (1 + 2^-20) for n <= max_words.
Fixed multiply(const Fixed& a, const Fixed& b, int n);
// a / d truncated: error below U.
Fixed divide(const Fixed& a, std::uint32_t d, int n);
bool is_zero(const Fixed& a, int n);

// x = (4 m + quadrant) pi/2 + (negative ? -r : r) with r in [0, pi/4] and an
// integer m, for 2^-80 <= x < 2^53; r within 4 U of the exact value, and
// n <= max_words.
struct FixedReduction {
  Fixed r;
  unsigned quadrant;
  bool negative;
};
FixedReduction reduce_quadrant(double x, int n);

// The binary64 nearest to a, for 2^-1000 < a < 2^1000.
double round_to_double(const Fixed& a, int n);
// a as hi + lo, each truncated to 53 bits, for the same range: within
// 2^-104 a of a.
DoubleDouble to_double_double(const Fixed& a, int n);

}  // namespace coilcalc::elementary
