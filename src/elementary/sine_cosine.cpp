// sin x and cos x on the fast path: r = x where the function keeps away from
// zero (|x| <= 3 for the sine; |x| <= 1.5 and 1.65 <= |x| <= 3 for the
// cosine and the pair), else x = k pi/2 + r with |r| <= pi/4; then r = t + d
// with t = j / 1024 from a table of sin t and cos t, |d| <= 2^-11:
//
//   sin(t + d) = S cos d + C sin d,   cos(t + d) = C cos d - S sin d,
//
// both of the form y = A cos d + B sin d. The leading part A + B d is exact
// in two binary64 numbers; the rest is small enough for plain binary64. The
// pair sin x, cos x takes both from one reduction, one table row and one
// series in d.
//
// Error bound of the fast path, relative to |y|, with u = 2^-53. For
// sin(t + d), |A| <= 2 |y| (at j = 1) and |B d| <= |y|; for cos(t + d), whose
// argument stays below 1.5 + 2^-11 (cos > 2^-3.9), |A| <= 1.007 |y|,
// |B| <= 14.3 |y| and |B d| <= 2^-7.2 |y|. Both functions taken without
// reduction beyond 1.5 (|sin| > 2^-2.9 up to 3, |cos| > 2^-3.7 from 1.65 to
// 3) have |A| <= 1.007 |y|, |B| <= 12.7 |y| and |B d| <= 2^-7.3 |y|: no
// term below is larger there than for cos(t + d), and there is no reduction.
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
//   2^-75.5 |A|; leaving out B d^2 rl / 2 (the low part of r in d^3), with
//   |rl| below half an ulp of r plus |k pi_over_two_3| < 2^-61.3 (Cody-Waite
//   does not renormalize): 2^-75.8 |y| + 2^-73.3 |y| for sin(t + d) (d^2
//   <= 2^-22 where |y| >= 2^-11.1, and |d| <= |y| (1 + 2^-20) below),
//   2^-83.8 |y| for cos(t + d).
// - the sum of the corrections, below 2^-22.8 |A| + 2^-36 |B|, in two
//   roundings that count: 2^-75.8 |A|; the products with the low parts of
//   r, of d and of B: below 2^-85 |y|.
// Total: below 2^-71.2 |y| for sin(t + d), 2^-72.7 |y| for cos(t + d)
// (measured: 2^-73.2).
//
// The estimate is hi + lo, with hi the rounded leading part A + B d1 and lo
// the sum c of the corrections, left as they are: the rounding test takes
// them unnormalized. Its bound is 2^-71 |hi| (2^-72.2 |hi| for the cosine),
// and it must also cover the roundings of lo -+ bound, below
// 2^-53 (|c| + bound). With |c| below 2^-22.8 |A| + 2^-24.4 |B d| (the
// corrections above, bounded by |B d| where B is large and d small) that is
// 2^-74.6 |y| for sin(t + d) and 2^-75.7 |y| for cos(t + d), and |hi| is
// within 2^-21.6 |y| of |y|: 2^-71.2 + 2^-74.6 < 2^-71 (1 - 2^-21.6), and
// 2^-72.7 + 2^-75.7 < 2^-72.2 (1 - 2^-21.6).

#include "elementary/sine_cosine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "elementary/double_double.h"
#include "elementary/fixed_point.h"
#include "elementary/sine_cosine_reduction.h"
#include "elementary/sine_cosine_tables.h"
#include "exact/bits.h"

namespace coilcalc::elementary {
namespace {

// The arguments taken without reduction: up to 3 for the sine, and for the
// cosine up to 1.5 and from 1.65 to 3, leaving out its zero at pi/2.
constexpr double unreduced_limit = 1.5;  // cos 1.5 > 2^-4
constexpr double cosine_gap_end = 1.65;  // cos 1.65 < -2^-3.7
constexpr double table_limit = 3;        // sin 3 > 2^-2.9, cos 3 < -2^-0.02
// The rows reach t = 3, and the row of j is the low 12 bits of j - table_first.
static_assert(table_first + table_size > table_limit * (1 << table_step_log2) && table_size <= 0x1000);
constexpr double cody_waite_limit = 0x1p16;
constexpr double cody_waite_smallest = 0x1p-22;  // below it the multi-word reduction takes over
constexpr double to_integer = 0x1.8p52;          // adding it rounds to an integer
// Adding it rounds to a multiple of 2^-10, t = j / 1024, and leaves the row
// j - table_first in the low bits; that is even for j = 0, so that the ties
// at +-2^-11 go to t = 0.
constexpr double to_table_step = 0x1.8p42 - static_cast<double>(table_first) / (1 << table_step_log2);
static_assert(table_first % 2 == 0);
// The rounding test's bounds for sin(t + d) and cos(t + d), a little above
// the proven ones: 2^-71 for 2^-71.2, 2^-72.2 for 2^-72.7.
constexpr double fast_error[2] = {0x1.0001p-71, 0x1.bp-73};
constexpr std::size_t fast_reduction_words = 3;  // 160 bits after the point

// sin x = x within a quarter unit for |x| < 2^-26 (x^3/6 < 2^-54 |x|), and
// cos x = 1 for |x| < 2^-27 (x^2/2 < 2^-55).
constexpr double sine_is_x = 0x1p-26;
constexpr double cosine_is_1 = 0x1p-27;

// The argument itself, taken without reduction: no low part, no quarter
// turn.
struct Unreduced {
  static constexpr bool reduced = false;
  static constexpr double lo = 0;
  static constexpr unsigned quadrant = 0;
  double hi;
};

// ax = k pi/2 + hi + lo (k = quadrant mod 4) within 2^-79 |hi + lo|.
struct Reduction {
  static constexpr bool reduced = true;
  double hi;
  double lo;
  unsigned quadrant;
};

// A fixed-point r as hi + lo: hi its leading 53 bits, exact, and lo the rest
// rounded, within 2^-105 r of r.
template <std::size_t Words>
DoubleDouble to_double_double(const Fixed<Words>& r) {
  constexpr int fraction = fraction_bits<Words>;
  const Fixed<Words> high = r - r.low_bits(r.bit_length() - exact::binary64::precision);
  return fast_two_sum(high.to_double(-fraction), (r - high).to_double(-fraction));
}

[[gnu::noinline]] Reduction reduce_in_words(double ax) {
  const QuadrantReduction<fast_reduction_words> f = reduce_quadrant<fast_reduction_words>(ax);
  const DoubleDouble r = to_double_double(f.r);
  return f.negative ? Reduction{-r.hi, -r.lo, f.quadrant} : Reduction{r.hi, r.lo, f.quadrant};
}

// Cody-Waite, for 1.5 < ax < 2^16: false when the remainder is too small
// for it. k pi_over_two_1 and k pi_over_two_2 are exact (k < 2^16, 37
// bits), and so is ax - k pi_over_two_1 (Sterbenz); |k pi_over_two_2| <
// 2^-22. lo is not renormalized: it may exceed half an ulp of hi by
// |k pi_over_two_3| < 2^-61.3.
[[gnu::always_inline]] inline bool reduce_cody_waite(double ax, Reduction& r) {
  const double k = (ax * two_over_pi + to_integer) - to_integer;
  const double a = ax - k * pi_over_two_1;
  if (!(std::fabs(a) >= cody_waite_smallest)) {
    return false;
  }
  const DoubleDouble s = fast_two_sum(a, -(k * pi_over_two_2));
  r = {s.hi, s.lo - k * pi_over_two_3, static_cast<unsigned>(k)};
  return true;
}

// What is evaluated: the sine alone, or the cosine (alone or with the sine).
enum class Functions { sine, cosine };

template <Functions F>
[[gnu::always_inline]] inline bool unreduced(double ax) {
  if constexpr (F == Functions::sine) {
    return ax <= table_limit;
  } else {
    return ax <= unreduced_limit || (ax >= cosine_gap_end && ax <= table_limit);
  }
}

// The one choice of reduction for ax = |x| < 2^53: `evaluate` (a generic
// lambda) gets ax itself where the functions F are taken without reduction
// and the Cody-Waite reduction below cody_waite_limit; `far` takes the
// rest, with the multi-word reduction. Inline, so that each caller's common
// path has no call but in tail position and needs no stack frame.
template <Functions F, typename Evaluate, typename Far>
[[gnu::always_inline]] inline auto reduce_then(double ax, const Evaluate& evaluate, const Far& far) {
  if (unreduced<F>(ax)) {
    return evaluate(Unreduced{ax});
  }
  Reduction r{};
  if (ax < cody_waite_limit && reduce_cody_waite(ax, r)) [[likely]] {
    return evaluate(r);
  }
  return far();
}

template <typename R>
inline constexpr bool is_unreduced = !std::remove_cvref_t<R>::reduced;

// One of sin t and cos t: a high part of 26 bits, the nearest binary64 to
// the rest, and their rounded sum.
struct Factor {
  double high;
  double rest;
  double value;
};

// r = t + d (+ rl) with t = j / 1024 the nearest to rh (the ties at +-2^-11
// go to t = 0), so that an |rh| below 2^-11 keeps t = 0 and d = rh - t is
// exact, |d| <= 2^-11; and what sin r and cos r both need of d.
struct Point {
  Factor sine_t;
  Factor cosine_t;
  double d;
  double d1;  // d = d1 + d2, d1 of 26 bits so that a 26-bit high part times d1 is exact; |d2| < 2^-25 |d|
  double d2;
  double dd;           // d^2
  double cosine_part;  // (cos d - 1) / d^2 = -1/2 + d^2 / 24
  double sine_part;    // (sin d - d) / d^2 = d (-1/6 + d^2 / 120)
};

[[gnu::always_inline]] inline Point point_of(double rh) {
  const double v = rh + to_table_step;
  const double t = v - to_table_step;
  const double* entry = sine_cosine_table[bit_cast<std::uint64_t>(v) & 0xfff];
  const double d = rh - t;
  const double d1 = truncated_to<26>(d);
  const double dd = d * d;
  return {{entry[0], entry[1], entry[0] + entry[1]},
          {entry[2], entry[3], entry[2] + entry[3]},
          d,
          d1,
          d - d1,
          dd,
          -0.5 + dd * cosine_4,
          d * (sine_3 + dd * sine_5)};
}

// y = A cos d + B sin d, with B = -b when Minus, else b; plus rl times the
// derivative B - A d when Reduced. The bound is relative_error times hi,
// negative with it; hi + lo is not renormalized (above).
template <bool Reduced, bool Minus>
[[gnu::always_inline]] inline BoundedSum combine(const Point& p, const Factor& a, const Factor& b, double rl,
                                                 double relative_error) {
  constexpr double sign = Minus ? -1.0 : 1.0;                           // a product with it is exact
  const DoubleDouble s = fast_two_sum(a.high, sign * (b.high * p.d1));  // the product is exact
  const double series = p.dd * (a.value * p.cosine_part + sign * (b.value * p.sine_part));
  double small = (s.lo + sign * (b.high * p.d2)) + sign * (b.rest * p.d);
  if (Reduced) {
    small += (sign * b.value - a.value * p.d) * rl;
  }
  const double c = (small + a.rest) + series;
  return {s.hi, c, s.hi * relative_error};
}

// sin(t + d) = S cos d + C sin d.
template <typename R>
[[gnu::always_inline]] inline BoundedSum sine_of(const Point& p, const R& r) {
  return combine<R::reduced, false>(p, p.sine_t, p.cosine_t, r.lo, fast_error[0]);
}

// cos(t + d) = C cos d - S sin d.
template <typename R>
[[gnu::always_inline]] inline BoundedSum cosine_of(const Point& p, const R& r) {
  return combine<R::reduced, true>(p, p.cosine_t, p.sine_t, r.lo, fast_error[1]);
}

// sin(r + k pi/2) for k = r.quadrant + shift.
template <typename R>
[[gnu::always_inline]] inline BoundedSum evaluate(const R& r, unsigned shift) {
  const Point p = point_of(r.hi);
  const unsigned quadrant = r.quadrant + shift;
  const BoundedSum y = (quadrant & 1) != 0 ? cosine_of(p, r) : sine_of(p, r);
  return (quadrant & 2) != 0 ? BoundedSum{-y.hi, -y.lo, -y.bound} : y;
}

// sin ax for shift 0, cos ax for shift 1 (cos x = sin(x + pi/2)), with
// whichever reduction ax needs.
template <unsigned Shift>
BoundedSum fast(double ax) {
  constexpr Functions functions = Shift == 0 ? Functions::sine : Functions::cosine;
  return reduce_then<functions>(
      ax, [](const auto& r) { return evaluate(r, Shift); }, [ax] { return evaluate(reduce_in_words(ax), Shift); });
}

// The Taylor series of sin r (from the term r, k = 2) or cos r (from the
// term 1, k = 1) for r in [0, pi/4]: alternating with falling terms, each
// the one before times r^2 / (k (k + 1)), so every partial sum lies between
// 0 and the first term. Each term is within 1.4 U of its value, and below U
// when the loop stops.
template <std::size_t Words>
Fixed<Words> alternating_series(const Fixed<Words>& r, const Fixed<Words>& first_term, std::uint32_t first_k) {
  constexpr int fraction = fraction_bits<Words>;
  const Fixed<Words> r2 = truncated_product(r, r, fraction);
  Fixed<Words> term = first_term;
  Fixed<Words> sum = first_term;
  bool subtract_next = true;
  for (std::uint32_t k = first_k; !term.is_zero(); k += 2) {
    term = truncated_product(term, r2, fraction);
    term.divide(k * (k + 1));
    sum = subtract_next ? sum - term : sum + term;
    subtract_next = !subtract_next;
  }
  return sum;
}

template <std::size_t Words>
Fixed<Words> sine_series(const Fixed<Words>& r) {
  return alternating_series(r, r, 2);
}

template <std::size_t Words>
Fixed<Words> cosine_series(const Fixed<Words>& r) {
  return alternating_series(r, one<Words>(), 1);
}

// One precision of the accurate path: whether the bound decides the
// rounding, and the result it gives. The series take at most 250 terms at
// the largest precision: with the reduction's 4 U the result is within
// 1024 U.
template <std::size_t Words>
bool accurate_at(double ax, unsigned shift, double& result) {
  constexpr int fraction = fraction_bits<Words>;
  const QuadrantReduction<Words> reduction = reduce_quadrant<Words>(ax);
  const unsigned quadrant = reduction.quadrant + shift;
  const bool cosine_of_r = (quadrant & 1) != 0;
  const bool negative = ((quadrant & 2) != 0) != (reduction.negative && !cosine_of_r);
  const Fixed<Words> y = cosine_of_r ? cosine_series(reduction.r) : sine_series(reduction.r);
  const Fixed<Words> error(1024);
  const double low = (y - error).to_double(-fraction);
  result = negative ? -low : low;
  return low == (y + error).to_double(-fraction);
}

// sin and cos of a nonzero binary64 are never a midpoint, so some precision
// decides: 288, 608 and then 1504 bits after the point.
[[gnu::noinline]] double accurate(double ax, unsigned shift) {
  return with_rising_precision<5, 10, 24>(
      [ax, shift](auto words, double& result) { return accurate_at<decltype(words)::value>(ax, shift, result); });
}

// For the tests, with the bound made positive.
BoundedSum with_sign(BoundedSum sum, bool negative) {
  const double bound = std::fabs(sum.bound);
  return negative ? BoundedSum{-sum.hi, -sum.lo, bound} : BoundedSum{sum.hi, sum.lo, bound};
}

// The multi-word reduction (|x| >= 2^16, or a remainder below 2^-22), out
// of the common path.
[[gnu::noinline]] double far_sine(double x) {
  double y = 0;
  return rounds_alike(evaluate(reduce_in_words(std::fabs(x)), 0), y) ? (x < 0 ? -y : y) : accurate_sine(x);
}

[[gnu::noinline]] double far_cosine(double x) {
  double y = 0;
  return rounds_alike(evaluate(reduce_in_words(std::fabs(x)), 1), y) ? y : accurate_cosine(x);
}

[[gnu::noinline]] SineCosine<> each_alone(double x) { return {sine(x), cosine(x)}; }

// Out of line: g++ 12 assembles the pair in memory on every path of a
// function that also returns one with a constant.
[[gnu::noinline]] SineCosine<> sine_cosine_of_tiny(double x) { return {x, 1}; }

// How the pair's fast path ends.
enum class Pair { decided, undecided, tiny };

// sin x and cos x from sin r and cos r turned k quarter turns, for
// |x| = r + k pi/2 and k = quadrant.
[[gnu::always_inline]] inline SineCosine<> turned(double s, double c, unsigned quadrant, double x) {
  if ((quadrant & 1) != 0) {
    const double turned_sine = s;
    s = c;
    c = -turned_sine;
  }
  if ((quadrant & 2) != 0) {
    s = -s;
    c = -c;
  }
  return {x < 0 ? -s : s, c};
}

}  // namespace

BoundedSum fast_sine(double x) { return with_sign(fast<0>(std::fabs(x)), x < 0); }

BoundedSum fast_cosine(double x) { return with_sign(fast<1>(std::fabs(x)), false); }

// Out of line, so that the paths that end in them need no stack frame.
[[gnu::noinline]] double accurate_sine(double x) { return x < 0 ? -accurate(-x, 0) : accurate(x, 0); }

[[gnu::noinline]] double accurate_cosine(double x) { return accurate(std::fabs(x), 1); }

double sine(double x) {
  const double ax = std::fabs(x);
  return reduce_then<Functions::sine>(
      ax,
      [x, ax](const auto& r) {
        if constexpr (is_unreduced<decltype(r)>) {
          if (ax < sine_is_x) {
            return x;
          }
        }
        double y = 0;
        if (!rounds_alike(evaluate(r, 0), y)) [[unlikely]] {
          return accurate_sine(x);
        }
        return x < 0 ? -y : y;
      },
      [x] { return far_sine(x); });
}

double cosine(double x) {
  const double ax = std::fabs(x);
  return reduce_then<Functions::cosine>(
      ax,
      [x, ax](const auto& r) {
        if constexpr (is_unreduced<decltype(r)>) {
          if (ax < cosine_is_1) {
            return 1.0;
          }
        }
        double y = 0;
        if (!rounds_alike(evaluate(r, 1), y)) [[unlikely]] {
          return accurate_cosine(x);
        }
        return y;
      },
      [x] { return far_cosine(x); });
}

// sin r and cos r from one table row and one series in d, when the bounds
// decide both. The pair is assembled at one place only: g++ 12 builds it in
// memory, on every path, in a function that returns it from several.
SineCosine<> sine_cosine(double x) {
  const double ax = std::fabs(x);
  double s = 0;
  double c = 0;
  unsigned quadrant = 0;
  const Pair outcome = reduce_then<Functions::cosine>(
      ax,
      [ax, &s, &c, &quadrant](const auto& r) {
        if constexpr (is_unreduced<decltype(r)>) {
          if (ax < cosine_is_1) {
            return Pair::tiny;
          }
        }
        const Point p = point_of(r.hi);
        quadrant = r.quadrant;
        return rounds_alike(sine_of(p, r), s) && rounds_alike(cosine_of(p, r), c) ? Pair::decided : Pair::undecided;
      },
      [] { return Pair::undecided; });
  if (outcome == Pair::tiny) {
    return sine_cosine_of_tiny(x);
  }
  if (outcome == Pair::undecided) [[unlikely]] {
    return each_alone(x);
  }
  return turned(s, c, quadrant, x);
}

}  // namespace coilcalc::elementary
