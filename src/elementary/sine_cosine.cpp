// sin x and cos x on the fast path: r = x for |x| <= 1.5, else x = k pi/2 + r
// with |r| <= pi/4; then r = t + d with t = j / 1024 from a table of sin t
// and cos t, |d| <= 2^-11:
//
//   sin(t + d) = S cos d + C sin d,   cos(t + d) = C cos d - S sin d,
//
// both of the form y = A cos d + B sin d. The leading part A + B d is exact
// in two binary64 numbers; the rest is small enough for plain binary64.
//
// Error bound of the fast path, relative to |y|, with u = 2^-53. For
// sin(t + d), |A| <= 2 |y| (at j = 1) and |B d| <= |y|; for cos(t + d), whose
// argument stays below 1.5 + 2^-11 (cos > 2^-3.9), |A| <= 1.007 |y|,
// |B| <= 14.3 |y| and |B d| <= 2^-7.2 |y|.
// - reduction: Cody-Waite with pi/2 in three parts leaves k times less than
//   2^-125 (k < 2^15.4) and roundings below 2^-114 + 2^-106 |r|, so below
//   2^-85 |r| as |r| > 2^-23.6 there; the multi-word reduction (beyond 2^16
//   and for smaller r) keeps 160 bits after the point, within 2^-95 |r| as
//   no binary64 below 2^53 lies closer than 2^-60.49 to a multiple of pi/2
//   (tools/closest_to_half_pi_multiples.py). Through y at most the same
//   (|r cot r| and |r tan r| are at most 1 for |r| <= pi/4).
// - table: S and C each within 2^-79 of their values: 2^-77.4 |y|.
// - the series A (cos d - 1) + B (sin d - d), at most |A| d^2/2 + |B d| d^2/6,
//   in six roundings (coefficients included): 2^-72.2 |y| for sin(t + d),
//   2^-73.4 |y| for cos(t + d); the cosine's series stops at d^4:
//   2^-75.5 |A|; leaving out B d^2 rl / 2 (the low part of r in d^3):
//   2^-75.8 |y|.
// - the sum of the corrections, below 2^-22.8 |A| + 2^-36 |B|, in two
//   roundings that count: 2^-75.8 |A|; the products with the low parts of
//   r, of d and of B: below 2^-85 |y|.
// Total: below 2^-71.6 |y| for sin(t + d), 2^-72.7 |y| for cos(t + d)
// (measured: 2^-73.2). The rounding test allows 2^-71 |hi| and 2^-72.2 |hi|.

#include "sine_cosine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "exact/bits.h"
#include "double_double.h"
#include "multiword.h"
#include "sine_cosine_tables.h"

namespace coilcalc::elementary {
namespace {

constexpr double unreduced_limit = 1.5;  // cos 1.5 > 2^-4
constexpr double cody_waite_limit = 0x1p16;
constexpr double cody_waite_smallest = 0x1p-22;  // below it the multi-word reduction takes over
constexpr double to_integer = 0x1.8p52;          // adding it rounds to an integer
// Adding it rounds to a multiple of 2^-10, t = j / 1024, and leaves the row
// j - table_first in the low bits; that is even for j = 0, so that the ties
// at +-2^-11 go to t = 0.
constexpr double to_table_step = 0x1.8p42 - static_cast<double>(table_first) / (1 << table_step_log2);
static_assert(table_first % 2 == 0);
// The rounding test's bounds for sin(t + d) and cos(t + d), a little above
// the proven ones: 2^-71 for 2^-71.6, 2^-72.2 for 2^-72.7.
constexpr double fast_error[2] = {0x1.0001p-71, 0x1.bp-73};
constexpr int fast_reduction_words = 6;  // 160 bits after the point

// ax = k pi/2 + hi + lo (k = quadrant mod 4) within 2^-79 |hi + lo|.
struct Reduction {
  double hi;
  double lo;
  unsigned quadrant;
};

[[gnu::noinline]] Reduction reduce_in_words(double ax) {
  const FixedReduction f = reduce_quadrant(ax, fast_reduction_words);
  const DoubleDouble r = to_double_double(f.r, fast_reduction_words);
  return f.negative ? Reduction{-r.hi, -r.lo, f.quadrant} : Reduction{r.hi, r.lo, f.quadrant};
}

// For ax > 1.5.
[[gnu::always_inline]] inline Reduction reduce(double ax) {
  if (ax < cody_waite_limit) {
    // k pi_over_two_1 and k pi_over_two_2 are exact (k < 2^16, 37 bits),
    // and so is ax - k pi_over_two_1 (Sterbenz); |k pi_over_two_2| < 2^-22.
    const double k = (ax * two_over_pi + to_integer) - to_integer;
    const double a = ax - k * pi_over_two_1;
    if (std::fabs(a) >= cody_waite_smallest) {
      const DoubleDouble s = fast_two_sum(a, -(k * pi_over_two_2));
      const DoubleDouble r = fast_two_sum(s.hi, s.lo - k * pi_over_two_3);
      return {r.hi, r.lo, static_cast<unsigned>(k)};
    }
  }
  return reduce_in_words(ax);
}

// sin(rh + rl + k pi/2) for k = quadrant; rl = 0 and rh >= 0 when not Reduced.
// The bound is negative with the result.
template <bool Reduced>
[[gnu::always_inline]] inline FastSum evaluate(double rh, double rl, unsigned quadrant) {
  const bool cosine_of_r = (quadrant & 1) != 0;
  const bool negative = (quadrant & 2) != 0;
  // r = t + d + rl with t = j / 1024 the nearest to rh (the ties at +-2^-11
  // go to t = 0), so that an |rh| below 2^-11 keeps t = 0 and d = rh - t is
  // exact, |d| <= 2^-11. d = d1 + d2 with d1 of 26 bits, so that B's 26-bit
  // high part times d1 is exact; |d2| <= 2^-26 |d|.
  const double v = rh + to_table_step;
  const double t = v - to_table_step;
  const auto row = static_cast<std::size_t>(bit_cast<std::uint64_t>(v) & 0xfff);
  const double d = rh - t;
  const double d1 = split(d).hi;
  const double d2 = d - d1;
  const double* entry = sine_cosine_table[row];
  // sin: A = S, B = C; cos: A = C, B = -S. Each as a 26-bit high part and a rest.
  double a_high = entry[0];
  double a_rest = entry[1];
  double b_high = entry[2];
  double b_rest = entry[3];
  if (cosine_of_r) {
    a_high = entry[2];
    a_rest = entry[3];
    b_high = -entry[0];
    b_rest = -entry[1];
  }
  const DoubleDouble s = fast_two_sum(a_high, b_high * d1);  // the product is exact
  const double a = a_high + a_rest;
  const double b = b_high + b_rest;
  // A (cos d - 1) + B (sin d - d)
  const double dd = d * d;
  const double series = dd * (a * (-0.5 + dd * cosine_4) + b * d * (sine_3 + dd * sine_5));
  double small = (s.lo + b_high * d2) + b_rest * d;
  if (Reduced) {
    small += (b - a * d) * rl;  // the derivative of y at d, B - A d, carries rl
  }
  const double c = (small + a_rest) + series;
  const DoubleDouble y = fast_two_sum(s.hi, c);
  const double bound = y.hi * fast_error[quadrant & 1];
  return negative ? FastSum{-y.hi, -y.lo, bound} : FastSum{y.hi, y.lo, bound};
}

// sin ax for shift 0, cos ax for shift 1 (cos x = sin(x + pi/2)).
template <unsigned Shift>
[[gnu::always_inline]] inline FastSum fast(double ax) {
  if (ax <= unreduced_limit) {
    return evaluate<false>(ax, 0, Shift);
  }
  const Reduction r = reduce(ax);
  return evaluate<true>(r.hi, r.lo, r.quadrant + Shift);
}

// The Taylor series of sin r (from the term r, k = 2) or cos r (from the
// term 1, k = 1) for r in [0, pi/4]: alternating with falling terms, each
// the one before times r^2 / (k (k + 1)), so every partial sum lies between
// 0 and the first term. Each term is within 1.4 U of its value, and below U
// when the loop stops.
Fixed alternating_series(const Fixed& r, const Fixed& first_term, std::uint32_t first_k, int n) {
  const Fixed r2 = multiply(r, r, n);
  Fixed term = first_term;
  Fixed sum = first_term;
  bool subtract_next = true;
  for (std::uint32_t k = first_k; !is_zero(term, n); k += 2) {
    term = divide(multiply(term, r2, n), k * (k + 1), n);
    sum = subtract_next ? subtract(sum, term, n) : add(sum, term, n);
    subtract_next = !subtract_next;
  }
  return sum;
}

Fixed sine_series(const Fixed& r, int n) { return alternating_series(r, r, 2, n); }

Fixed cosine_series(const Fixed& r, int n) {
  Fixed one;
  one.word[0] = 1;
  return alternating_series(r, one, 1, n);
}

// Ziv's loop: sin and cos of a nonzero binary64 are never a midpoint, so
// some precision decides. The series take at most 250 terms at the largest
// precision: with the reduction's 4 U the result is within 1024 U.
[[gnu::noinline]] double slow(double ax, unsigned shift) {
  double result = 0;
  for (const int n : {10, 20, max_words}) {
    const FixedReduction reduction = reduce_quadrant(ax, n);
    const unsigned quadrant = reduction.quadrant + shift;
    const bool cosine_of_r = (quadrant & 1) != 0;
    const bool negative = ((quadrant & 2) != 0) != (reduction.negative && !cosine_of_r);
    const Fixed y = cosine_of_r ? cosine_series(reduction.r, n) : sine_series(reduction.r, n);
    Fixed error;
    error.word[n - 1] = 1024;
    const double low = round_to_double(subtract(y, error, n), n);
    result = negative ? -low : low;
    if (low == round_to_double(add(y, error, n), n)) {
      break;
    }
  }
  return result;
}

// sin x = x within a quarter unit for |x| < 2^-26 (x^3/6 < 2^-54 |x|), and
// cos x = 1 for |x| < 2^-27 (x^2/2 < 2^-55).
constexpr double sine_is_x = 0x1p-26;
constexpr double cosine_is_1 = 0x1p-27;

// For the tests, with the bound made positive.
FastSum with_sign(FastSum sum, bool negative) {
  const double bound = std::fabs(sum.bound);
  return negative ? FastSum{-sum.hi, -sum.lo, bound} : FastSum{sum.hi, sum.lo, bound};
}

bool rounds_one_way(const FastSum& sum) { return sum.hi + (sum.lo - sum.bound) == sum.hi + (sum.lo + sum.bound); }

}  // namespace

FastSum fast_sine(double x) { return with_sign(fast<0>(std::fabs(x)), x < 0); }

FastSum fast_cosine(double x) { return with_sign(fast<1>(std::fabs(x)), false); }

bool decides_rounding(const FastSum& sum) { return rounds_one_way(sum); }

double slow_sine(double x) { return x < 0 ? -slow(-x, 0) : slow(x, 0); }

double slow_cosine(double x) { return slow(std::fabs(x), 1); }

double sine(double x) {
  const double ax = std::fabs(x);
  if (ax <= unreduced_limit && ax < sine_is_x) {  // one comparison for the reduced arguments
    return x;
  }
  const FastSum sum = fast<0>(ax);
  const double y = rounds_one_way(sum) ? sum.hi + sum.lo : slow(ax, 0);
  return x < 0 ? -y : y;
}

double cosine(double x) {
  const double ax = std::fabs(x);
  if (ax <= unreduced_limit && ax < cosine_is_1) {
    return 1;
  }
  const FastSum sum = fast<1>(ax);
  return rounds_one_way(sum) ? sum.hi + sum.lo : slow(ax, 1);
}

}  // namespace coilcalc::elementary
