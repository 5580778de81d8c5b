// The "%6.3f" number format of the result lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "exact/bits.h"
#include "exact/fields.h"

namespace coilcalc {

// The widest text: the 309 integer digits of the largest double, a sign, the
// point and three decimals.
inline constexpr std::size_t fixed3_capacity = 320;
inline constexpr std::size_t fixed3_width = 6;

namespace format_detail {

// The tables hold the texts of 0 to 999.
inline constexpr std::size_t table_size = 1000;

// The point and three decimals of 0 to 999 thousandths: ".000" to ".999".
extern const std::array<std::array<char, 4>, table_size> point_and_decimals;

// The integer parts 0 to 999 as a result's text starts with them, for a
// positive and for a negative value: " 7", "85", "107", "-7", "-85", "-107".
// The space pads the shortest texts, " 0.000", to six characters. Entries
// of eight bytes: the address is then a shift of the index, where five-byte
// entries need a multiplication.
struct alignas(8) IntegerText {
  std::array<char, 4> text;
  std::uint8_t size;
};
extern const std::array<std::array<IntegerText, table_size>, 2> integer_texts;

// The text of a value held as a count of thousandths below 10^6, from the
// two tables: six to eight characters.
inline std::size_t write_small_thousandths(bool negative, std::uint64_t thousandths, char* out) {
  const IntegerText& whole = integer_texts[negative ? 1 : 0][static_cast<std::size_t>(thousandths / 1000)];
  const std::array<char, 4>& fraction = point_and_decimals[static_cast<std::size_t>(thousandths % 1000)];
  std::memcpy(out, whole.text.data(), whole.text.size());  // bytes past its size the fraction overwrites
  std::memcpy(out + whole.size, fraction.data(), fraction.size());
  return whole.size + fraction.size();
}

// The rare texts, out of line: a value of 10^6 thousandths or more (at most
// 2^62); and the doubles that format_fixed3 leaves, those below 2^-11 (zero
// among them), which round to zero thousandths, those of 2^52 and above,
// which are integers, and the infinities and NaNs.
std::size_t write_wide_thousandths(bool negative, std::uint64_t thousandths, char* out);
std::size_t format_rare_double(std::uint64_t bits, char* out);

}  // namespace format_detail

// Writes x rounded to three decimals, half to even on its exact binary value,
// right-aligned in at least six characters; a minus sign whenever the sign
// bit is set (-0.000); infinities as +INF/-INF and NaN as +NAN/-NAN. Returns
// the number of bytes written to out, which holds fixed3_capacity bytes.
// Exact for every double and raises no floating-point flag: the value is
// taken apart into its integer significand and binary exponent, and all the
// arithmetic is on integers. Inline, and the texts of values below 1000 from
// two tables: the output writes six numbers every iteration, and a call for
// each would be a good part of the work.
inline std::size_t format_fixed3(double x, char* out) {
  namespace binary64 = exact::binary64;
  const auto bits = bit_cast<std::uint64_t>(x);
  // The value is m / 2^shift. A shift of 1 to 63 is a normal number from
  // 2^-11 to below 2^52, the result lines' own: one with a fraction part
  // that may round to a thousandth or more.
  const int shift = binary64::exponent_bias + binary64::fraction_width - binary64::biased_exponent(bits);
  if (static_cast<unsigned>(shift - 1) >= 63) [[unlikely]] {
    return format_detail::format_rare_double(bits, out);
  }
  const std::uint64_t m = binary64::fraction(bits) | binary64::hidden_bit;

  // In thousandths that is m * 1000 / 2^shift, with m * 1000 < 2^63: adding
  // just under half of 2^shift, and one more when the quotient is odd, then
  // shifting rounds it half to even without error (the sum stays below
  // 2^63 + 2^62).
  const std::uint64_t thousandths = m * 1000;
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t odd = (thousandths >> shift) & 1;
  const std::uint64_t rounded = (thousandths + (half - 1) + odd) >> shift;
  const bool negative = binary64::is_negative(bits);
  if (rounded >= format_detail::table_size * 1000) [[unlikely]] {
    return format_detail::write_wide_thousandths(negative, rounded, out);
  }
  return format_detail::write_small_thousandths(negative, rounded, out);
}

}  // namespace coilcalc
