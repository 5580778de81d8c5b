// The argument reduction of the sine and cosine in fixed point, for the
// arguments whose Cody-Waite reduction is not exact enough and for the
// accurate path: x = (4 m + quadrant) pi/2 + (negative ? -r : r) with r in
// [0, pi/4] and an integer m.
//
// One unit of the last place of a Fixed<Words> (fixed_point.h) is called U
// below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "elementary/fixed_point.h"
#include "elementary/sine_cosine_tables.h"
#include "exact/bits.h"
#include "exact/fields.h"
#include "exact/unsigned.h"

namespace coilcalc::elementary {

// The fraction of a constant given in 32-bit words, most significant first,
// truncated to its first `bits` bits (a multiple of 32) as an integer.
template <std::size_t Words>
constexpr exact::Unsigned<Words> leading_fraction(const std::uint32_t* words, int bits) {
  exact::Unsigned<Words> n;
  for (int i = 0; 32 * i < bits; ++i) {
    n = (n << 32) + exact::Unsigned<Words>(words[i]);
  }
  return n;
}

// 2/pi with 64 (Words + 1) bits after the point, truncated: enough that
// x 2/pi for x < 2^53 is within 2^-43 U of its value.
template <std::size_t Words>
inline constexpr exact::Unsigned<Words + 1> two_over_pi_bits =
    leading_fraction<Words + 1>(two_over_pi_fraction, 64 * static_cast<int>(Words + 1));

// pi/2 truncated to U.
template <std::size_t Words>
inline constexpr Fixed<Words> half_pi = one<Words>() + leading_fraction<Words>(pi_over_two_fraction,
                                                                               fraction_bits<Words>);

template <std::size_t Words>
struct QuadrantReduction {
  Fixed<Words> r;
  unsigned quadrant;
  bool negative;
};

// For 2^-80 <= x < 2^53: r within 4 U of its value. The
// fraction of x 2/pi is cut to U from a product within 2^-43 U; 1 minus it
// is exact; the product with pi/2 adds the truncation of pi/2 and its own.
template <std::size_t Words>
QuadrantReduction<Words> reduce_quadrant(double x) {
  static_assert(2 * (Words + 1) <= two_over_pi_words && fraction_bits<Words> <= 32 * pi_over_two_words);
  constexpr int fraction = fraction_bits<Words>;
  const auto [m, e] = exact::binary64::decompose(bit_cast<std::uint64_t>(x));
  // x 2/pi = q 2^-point: the bits of q below `point` are the fraction.
  const exact::Unsigned<Words + 2> q = full_product(two_over_pi_bits<Words>, exact::Unsigned<1>(m));
  const int point = 64 * static_cast<int>(Words + 1) - e;
  QuadrantReduction<Words> out{};
  out.quadrant = static_cast<unsigned>(q.bits_at(point) & 3);
  Fixed<Words> f = q.template window<Words>(point - fraction).low_bits(fraction);
  // A fraction of a half or more belongs to the next quadrant.
  if ((f.bits_at(fraction - 1) & 1) != 0) {
    f = one<Words>() - f;
    out.quadrant = (out.quadrant + 1) & 3;
    out.negative = true;
  }
  out.r = truncated_product(f, half_pi<Words>, fraction);
  return out;
}

}  // namespace coilcalc::elementary
