// The 80-bit extended format in integer arithmetic, as far as the decimal
// conversion needs it: nonnegative values, multiplication and division
// rounded to nearest even at 64 significand bits with the format's exponent
// range and subnormals, the powers of ten, and the rounding to double. The
// conversion scales its kept digits here, so that every machine rounds them
// as the x87 does, whatever floating-point types of its own it has.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "exact/bits.h"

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

inline constexpr int exponent_bias = 16383;
inline constexpr std::uint16_t infinite_exponent = 0x7fff;
inline constexpr Value infinity{std::uint64_t{1} << 63, infinite_exponent};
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

// The quotient of two numbers, the divisor's trailing zeros shifted out,
// and the remainder.
struct Division {
  std::uint64_t quotient;
  std::uint64_t remainder;
  std::uint64_t divisor;

  // Whether the remainder rounds the quotient to nearest up. For a quotient
  // of two significands it is never exactly half the divisor, which would
  // take more factors of two in the divisor than its 64 bits hold; and a
  // quotient of 64 bits all set never rounds up, so no carry leaves them.
  [[nodiscard]] constexpr bool rounds_up() const { return remainder > divisor - remainder; }
};

// (top x 2^32 + low) / divisor for a divisor below 2^32, top below
// divisor x 2^32 and low below 2^32: two 64-bit divisions by digits of 32
// bits, and no call of a 128-bit division.
constexpr Division divide_by_short(std::uint64_t top, std::uint64_t low, std::uint64_t divisor) {
  const std::uint64_t lower = (top % divisor) << 32 | low;
  return {(top / divisor) << 32 | lower / divisor, lower % divisor, divisor};
}

// A normal significand x 2^(exponent - 63) within the exponents of normal
// doubles: 53 of the 64 bits, rounded by the other 11 to nearest even. The
// integer bit adds one to the biased exponent, and a carry out of the
// fraction one more: from the largest finite double that makes the infinity.
constexpr double round_normal_to_double(std::uint64_t significand, int exponent) {
  const std::uint64_t kept = significand >> 11;
  const std::uint64_t up = ((significand & 0x7ff) + 0x3ff + (kept & 1)) >> 11;
  return bit_cast<double>((static_cast<std::uint64_t>(exponent + 1022) << 52) + kept + up);
}

// The short path of the answers of every day, inline in the conversion: an
// integer, exact, or decimals, digits / 10^n for n up to 13. 10^n is
// 5^n x 2^n with 5^n below 2^31: its significand ends in 33 zeros or more,
// so that a numerator shifted by 31 bits at most stays in 96 bits, and the
// quotient takes two 64-bit divisions. Both operands are normal and the
// result lies far inside both ranges: the roundings need no range checks.
inline constexpr int short_power_limit = 13;

struct ShortPower {
  std::uint64_t significand;  // of 10^n
  std::uint64_t odd;          // 5^n
  int shift;                  // of a numerator that is not the smaller significand
  int exponent;               // of 10^n
};

using ShortPowers = std::array<ShortPower, 14>;  // 10^0 to 10^short_power_limit
static_assert(std::tuple_size_v<ShortPowers> == short_power_limit + 1);

constexpr ShortPowers make_short_powers() {
  ShortPowers powers{};
  std::uint64_t power = 1;
  for (ShortPower& entry : powers) {
    const int lead = std::countl_zero(power);
    const std::uint64_t significand = power << lead;
    const int zeros = std::countr_zero(significand);
    entry = {significand, significand >> zeros, 63 - zeros, 63 - lead};
    power *= 10;
  }
  return powers;
}

inline constexpr ShortPowers short_powers = make_short_powers();

// digits x 10^-n for nonzero digits and 0 <= n <= short_power_limit, as
// scale_to_double gives it.
constexpr double scale_short(std::uint64_t digits, int n) {
  const int lead = std::countl_zero(digits);
  const std::uint64_t significand = digits << lead;
  if (n == 0) {
    return round_normal_to_double(significand, 63 - lead);
  }
  const ShortPower& divisor = short_powers[static_cast<std::size_t>(n)];
  const int smaller = significand < divisor.significand ? 1 : 0;
  const int shift = divisor.shift + smaller;  // 0 to 31
  const Division q = divide_by_short(significand >> (32 - shift), (significand << shift) & 0xffffffff, divisor.odd);
  return round_normal_to_double(q.quotient + static_cast<std::uint64_t>(q.rounds_up()),
                                63 - lead - divisor.exponent - smaller);
}

}  // namespace coilcalc::extended80
