// The one rounding of an exact value to binary64: to nearest, ties to even,
// a subnormal rounded once at its own precision, and beyond the largest
// finite double the infinity. Every exact computation of the program ends
// here: the extended format's doubles, the wide integers and the accurate paths
// of the sine, cosine and arctangent.
#pragma once

#include <cstdint>

#include "exact/bits.h"
#include "exact/fields.h"

namespace coilcalc::exact {

// (significand + s) x 2^exponent with s in (0, 1) when sticky, else 0:
// the value whose significand was cut, and whether a set bit was cut off.
// Any significand and exponent; a zero significand gives zero.
double round_to_double(std::uint64_t significand, int exponent, bool sticky = false);

// round_to_double where the range needs no check, inline for the short path
// of the decimal conversion: the significand's top bit set, and a value
// from 2^-1022 (the smallest normal) to below 2^1024. The 53 leading bits
// are kept and the other 11 round them; the integer bit adds one to the
// biased exponent, and a carry out of the fraction one more, which from the
// largest finite double makes the infinity.
constexpr double round_normal_to_double(std::uint64_t significand, int exponent, bool sticky = false) {
  constexpr int cut = 64 - binary64::precision;
  constexpr std::uint64_t below_half = (std::uint64_t{1} << (cut - 1)) - 1;
  const std::uint64_t kept = significand >> cut;
  const std::uint64_t cut_bits = significand & ((std::uint64_t{1} << cut) - 1);
  // Up when the cut bits exceed half, or are half and the kept ones odd or
  // the sticky bit set: the sum then reaches 2^cut.
  const std::uint64_t up = (cut_bits + below_half + ((kept & 1) | static_cast<std::uint64_t>(sticky))) >> cut;
  const int biased_of_integer_bit = exponent + 63 + binary64::exponent_bias - 1;
  return bit_cast<double>((static_cast<std::uint64_t>(biased_of_integer_bit) << binary64::fraction_width) + kept + up);
}

}  // namespace coilcalc::exact
