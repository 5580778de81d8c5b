// The 80-bit extended format in integer arithmetic, as far as the decimal
// conversion needs it: nonnegative values, multiplication and division
// rounded to nearest even at 64 significand bits with the format's exponent
// range and subnormals, the powers of ten, and the rounding to double. The
// conversion scales its kept digits here, so that every machine rounds them
// as the x87 does, whatever floating-point types of its own it has.
#pragma once

#include <cstdint>

#include "exact/fields.h"

namespace coilcalc::extended80 {

// The bits of a value, laid out as the x87 holds them, sign aside: the
// significand with its explicit integer bit, and the biased exponent. A
// normal value has the integer bit set and a biased exponent of 1 to 32766;
// zero and the subnormals have the biased exponent 0 and the value
// significand x 2^-16445; the infinity has 32767 and the integer bit alone.
struct Value {
  std::uint64_t significand = 0;
  std::uint16_t biased_exponent = 0;

  friend bool operator==(const Value&, const Value&) = default;
};

using exact::extended::exponent_bias;
inline constexpr auto infinite_exponent = static_cast<std::uint16_t>(exact::extended::max_biased_exponent);
inline constexpr Value infinity{exact::extended::integer_bit, infinite_exponent};
// The largest power of ten the table forms; 10^4933 is beyond the format.
inline constexpr int largest_power_of_ten = 4932;

constexpr bool is_infinite(Value x) { return x.biased_exponent == infinite_exponent; }

// Exact: every 64-bit integer is a value of the format.
Value from_integer(std::uint64_t n);

// Finite operands; the exact result rounded once, to the infinity above the
// largest finite value and to a subnormal or zero below the normal range.
Value multiply(Value a, Value b);
// As multiply; the divisor is not zero.
Value divide(Value a, Value b);

// 10^n for 0 <= n <= largest_power_of_ten: 10^(n mod 32) x 10^(32 x (n / 32)),
// each factor the correctly rounded value and their product rounded once.
Value power_of_ten(int n);

// digits x 10^power, or digits / 10^-power for a negative power, for
// |power| <= largest_power_of_ten: the decimal conversion's one scaling.
Value scale(std::uint64_t digits, int power);

// Rounded to nearest even, subnormal doubles at their own precision; a value
// beyond the double range gives the infinity.
double to_double(Value x);

// to_double(scale(digits, power)), and whether the scaling overflowed the
// format; by a short path for the powers of everyday answers.
struct ScaledDouble {
  double value;
  bool overflow;
};
ScaledDouble scale_to_double(std::uint64_t digits, int power);

}  // namespace coilcalc::extended80
