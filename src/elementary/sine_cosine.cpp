// sin x and cos x from x = k pi/2 + r with |r| <= pi/4 and, on the fast path,
// r = t + d with t = j / 1024 from a table of sin t and cos t:
//
//   sin(t + d) = S cos d + C sin d,   cos(t + d) = C cos d - S sin d,
//
// both of the form y = A cos d + B sin d. The leading part A + B d is exact
// in two binary64 numbers; the rest is small enough for plain binary64.
//
// Error of the fast path, relative to |y|, with u = 2^-53:
// - reduction: Cody-Waite with pi/2 in three parts leaves k times less than
//   2^-125 (k < 2^15.4) and roundings below 2^-114 + 2^-106 |r|, so below
//   2^-79 |r| for |r| >= 2^-30; the multi-word reduction, used beyond 2^16
//   and for smaller r, within 2^-95 |r|. Through y this stays below 2^-79
//   (|r cot r| and |r tan r| are at most 1 here).
// - table: each of S and C within 2^-79 of its value.
// - A (cos d - 1), at most 2^-23 |A|, in four roundings: 2^-74 |A|.
// - B (sin d - d), at most 2^-24.6 |y|, in seven roundings and the rounded
//   coefficient: 2^-74.8 |y|; leaving out 3 d^2 rl B / 6 (the low part of r
//   in d^3): 2^-75.8 |y|; truncating either series: below 2^-88.
// - the sum of the corrections, at most 2^-22.9 |A| + 2^-26 |B| r:
//   2^-75.9 |A| + 2^-79 |y|; the products with the low parts of r and B:
//   below 2^-90 |y|.
// With |A| <= 2 |y| (sine, j = 1; |A| <= 1.42 |y| for the cosine) the total
// is below 2^-72.2 |y| (measured: 2^-72.8). The rounding test allows 2^-71.5 |hi|.

#include "sine_cosine.h"

#include <cmath>
#include <cstdint>

#include "double_double.h"
#include "multiword.h"
#include "sine_cosine_tables.h"

namespace coilcalc::elementary {
namespace {

constexpr double quarter_pi_below = 0x1.921fb54442d18p-1;  // pi/4 rounded down
constexpr double cody_waite_limit = 0x1p16;
constexpr double smallest_reduced = 0x1p-30;  // below it the multi-word reduction takes over
constexpr double to_integer = 0x1.8p52;       // adding it rounds to an integer
constexpr double fast_error = 0x1.6a1p-72;    // 2^-71.5, a little above
constexpr int fast_reduction_words = 6;       // 160 bits after the point

// ax = k pi/2 + hi + lo (k = quadrant mod 4) within 2^-79 |hi + lo|.
struct Reduction {
  double hi;
  double lo;
  unsigned quadrant;
};

Reduction reduce(double ax) {
  if (ax <= quarter_pi_below) {
    return {ax, 0, 0};
  }
  if (ax < cody_waite_limit) {
    // k pi_over_two_1 and k pi_over_two_2 are exact (k < 2^16, 37 bits),
    // and ax - k pi_over_two_1 too (Sterbenz).
    const double k = (ax * two_over_pi + to_integer) - to_integer;
    const double a = ax - k * pi_over_two_1;
    const DoubleDouble s = two_sum(a, -(k * pi_over_two_2));
    const DoubleDouble r = fast_two_sum(s.hi, s.lo - k * pi_over_two_3);
    if (std::fabs(r.hi) >= smallest_reduced) {
      return {r.hi, r.lo, static_cast<unsigned>(k)};
    }
  }
  const FixedReduction f = reduce_quadrant(ax, fast_reduction_words);
  const DoubleDouble r = to_double_double(f.r, fast_reduction_words);
  return f.negative ? Reduction{-r.hi, -r.lo, f.quadrant} : Reduction{r.hi, r.lo, f.quadrant};
}

// sin ax for shift 0, cos ax for shift 1 (cos x = sin(x + pi/2)).
FastSum fast(double ax, unsigned shift) {
  const Reduction reduction = reduce(ax);
  const unsigned quadrant = reduction.quadrant + shift;
  const bool cosine_of_r = (quadrant & 1) != 0;
  bool negative = (quadrant & 2) != 0;
  double rh = reduction.hi;
  double rl = reduction.lo;
  if (rh < 0) {
    rh = -rh;
    rl = -rl;
    negative = negative != !cosine_of_r;
  }
  // r = t + d1 + d2 + rl: rr = rh to 26 bits, so that d1 = rr - t is exact
  // with at most 26 bits (|d1| <= 2^-11), and B's 26-bit high part times d1
  // too; |d2| <= 2^-26 rh. Ties go down so that an rh below 2^-11 keeps
  // t = 0, and d = rh - t is exact.
  const double rr = split(rh).hi;
  const int j = static_cast<int>(rr * (1 << table_step_log2) + (0.5 - 0x1p-30));
  const double t = static_cast<double>(j) / (1 << table_step_log2);
  const double d1 = rr - t;
  const double d2 = rh - rr;
  const double d = rh - t;
  const double* entry = sine_cosine_table[j];
  // sin: A = S, B = C; cos: A = C, B = -S. Each as a 26-bit high part and a rest.
  const double a_high = cosine_of_r ? entry[2] : entry[0];
  const double a_rest = cosine_of_r ? entry[3] : entry[1];
  const double b_high = cosine_of_r ? -entry[0] : entry[2];
  const double b_rest = cosine_of_r ? -entry[1] : entry[3];

  const double p = b_high * d1;  // exact
  const DoubleDouble s = fast_two_sum(a_high, p);
  const double dd = d * d;
  const double cos_minus_1 = dd * (-0.5 + dd * (cosine_4 + dd * cosine_6));
  const double sin_minus_d = dd * d * (sine_3 + dd * sine_5);
  const double b = b_high + b_rest;
  // The derivative of y at d, B - A d, carries the low part of r.
  const double small = ((s.lo + b_high * d2) + b_rest * d) + (b - (a_high + a_rest) * d) * rl;
  const double c = ((small + b * sin_minus_d) + a_rest + a_rest * cos_minus_1) + a_high * cos_minus_1;
  const DoubleDouble y = fast_two_sum(s.hi, c);
  const double bound = y.hi * fast_error;
  return negative ? FastSum{-y.hi, -y.lo, bound} : FastSum{y.hi, y.lo, bound};
}

// sin r for r in [0, pi/4] by its series: alternating with falling terms, so
// every partial sum lies between 0 and r. Each term is within 1.4 U of its
// value, and below U when the loop stops.
Fixed sine_series(const Fixed& r, int n) {
  const Fixed r2 = multiply(r, r, n);
  Fixed term = r;
  Fixed sum = r;
  bool subtract_next = true;
  for (std::uint32_t k = 2; !is_zero(term, n); k += 2) {
    term = divide(multiply(term, r2, n), k * (k + 1), n);
    sum = subtract_next ? subtract(sum, term, n) : add(sum, term, n);
    subtract_next = !subtract_next;
  }
  return sum;
}

Fixed cosine_series(const Fixed& r, int n) {
  const Fixed r2 = multiply(r, r, n);
  Fixed term;
  term.word[0] = 1;
  Fixed sum = term;
  bool subtract_next = true;
  for (std::uint32_t k = 1; !is_zero(term, n); k += 2) {
    term = divide(multiply(term, r2, n), k * (k + 1), n);
    sum = subtract_next ? subtract(sum, term, n) : add(sum, term, n);
    subtract_next = !subtract_next;
  }
  return sum;
}

// Ziv's loop: sin and cos of a nonzero binary64 are never a midpoint, so
// some precision decides. The series take at most 250 terms at the largest
// precision: with the reduction's 4 U the result is within 1024 U.
double slow(double ax, unsigned shift) {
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

FastSum with_sign(FastSum sum, bool negative) { return negative ? FastSum{-sum.hi, -sum.lo, sum.bound} : sum; }

}  // namespace

FastSum fast_sine(double x) { return with_sign(fast(std::fabs(x), 0), x < 0); }

FastSum fast_cosine(double x) { return fast(std::fabs(x), 1); }

bool decides_rounding(const FastSum& sum) { return sum.hi + (sum.lo - sum.bound) == sum.hi + (sum.lo + sum.bound); }

double slow_sine(double x) { return x < 0 ? -slow(-x, 0) : slow(x, 0); }

double slow_cosine(double x) { return slow(std::fabs(x), 1); }

double sine(double x) {
  const double ax = std::fabs(x);
  if (ax < sine_is_x) {
    return x;
  }
  const FastSum sum = fast(ax, 0);
  const double y = decides_rounding(sum) ? sum.hi + sum.lo : slow(ax, 0);
  return x < 0 ? -y : y;
}

double cosine(double x) {
  const double ax = std::fabs(x);
  if (ax < cosine_is_1) {
    return 1;
  }
  const FastSum sum = fast(ax, 1);
  return decides_rounding(sum) ? sum.hi + sum.lo : slow(ax, 1);
}

}  // namespace coilcalc::elementary
