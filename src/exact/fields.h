// The fields of the two floating-point formats the program computes in,
// named once: binary64, the double of every named quantity, and the 80-bit
// extended format in which the decimal conversion scales its digits.
#pragma once

#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559);

namespace coilcalc::exact {

// binary64: a sign bit, 11 bits of biased exponent and 52 of fraction. A
// normal number is 1.fraction x 2^(biased - 1023), its integer bit hidden;
// biased 0 holds zero and the subnormals, 0.fraction x 2^-1022; biased 2047
// the infinities (fraction 0) and the NaNs.
namespace binary64 {

inline constexpr int fraction_width = 52;
inline constexpr int precision = fraction_width + 1;  // significant bits, the hidden one included
inline constexpr int exponent_bias = 1023;
inline constexpr int max_biased_exponent = 2047;
// The exponents of the leading bit of normal numbers.
inline constexpr int min_exponent = 1 - exponent_bias;
inline constexpr int max_exponent = exponent_bias;

inline constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t magnitude_mask = ~sign_bit;
inline constexpr std::uint64_t hidden_bit = std::uint64_t{1} << fraction_width;
inline constexpr std::uint64_t fraction_mask = hidden_bit - 1;
inline constexpr std::uint64_t infinity_bits = std::uint64_t{max_biased_exponent} << fraction_width;

constexpr bool is_negative(std::uint64_t bits) { return (bits & sign_bit) != 0; }
constexpr int biased_exponent(std::uint64_t bits) {
  return static_cast<int>((bits & magnitude_mask) >> fraction_width);
}
constexpr std::uint64_t fraction(std::uint64_t bits) { return bits & fraction_mask; }

// A finite magnitude as an integer times a power of two: significand below
// 2^53 (the hidden bit set for normal numbers) times 2^exponent, the weight
// of its last bit; -1074 for the subnormals.
struct Decomposed {
  std::uint64_t significand;
  int exponent;
};

constexpr Decomposed decompose(std::uint64_t bits) {
  const int biased = biased_exponent(bits);
  if (biased == 0) {
    return {fraction(bits), min_exponent - fraction_width};
  }
  return {fraction(bits) | hidden_bit, biased - exponent_bias - fraction_width};
}

}  // namespace binary64

// The 80-bit extended format, sign aside: a 64-bit significand whose integer
// bit is explicit, and 15 bits of biased exponent. A normal value is
// significand x 2^(biased - 16383 - 63) with the integer bit set; biased 0
// holds zero and the subnormals, significand x 2^-16445; biased 32767 the
// infinity, the integer bit alone.
namespace extended {

inline constexpr int significand_width = 64;
inline constexpr std::uint64_t integer_bit = std::uint64_t{1} << (significand_width - 1);
inline constexpr int exponent_bias = 16383;
inline constexpr int max_biased_exponent = 32767;
// The exponents of the integer bit of normal values.
inline constexpr int min_exponent = 1 - exponent_bias;
inline constexpr int max_exponent = exponent_bias;

}  // namespace extended
}  // namespace coilcalc::exact
