// atan x on the fast path, for t = |x| in [2^-27, 2^53], in four bands:
//
//   tiny,       t <= 2^-13:     atan t = t + tail(t)
//   fine,       t < 1/8:        atan t = atan c + atan z,  z = (t - c) / (1 + c t)
//   coarse,     t < 1:          the same
//   reciprocal, t >= 1:         atan t = (pi/2 - atan c) + atan z,  z = (c t - 1) / (t + c)
//
// with the breakpoint c nearest t among k / 4096 (fine) or k / 1024
// (coarse), or nearest 1/t among k / 1024 (reciprocal), from the tables, and
// tail(z) = z^3 (-1/3 + z^2 / 5) standing for atan z - z. |z| is at most
// half a step: 2^-13 (fine), 2^-11 (coarse), 2^-11 (1 + 2^-42)
// (reciprocal, where c stands for the rounded 1/t).
//
// z = zh + zl: zh a multiple of 2^-39 (fine) or 2^-37 with at most 26
// significant bits, and zl the remainder n - zh d over d, from products that
// are exact because one factor has at most 26 significant bits and the other
// 27. Each table entry's high part lies on the spacing of the doubles at the
// largest sum of its row, so that hi = entry + zh is exact; lo sums zl, the
// tail and the entry's low part.
//
// The error of hi + lo, relative to R = atan t, with u = 2^-53, in units of
// 2^-80 R, for the worst row of each band (the fine band's first row, where
// |z| nears R; the coarse band's first; any reciprocal):
//                                                 tiny  fine  coarse  reciprocal
//   the series after z^5, |z|^7 / 7               0.6   0.6   8.3     1.5
//   the tail at the rounded quotient (within
//     2u |z| of z), 2u |z|^3                      -     4.0   0.3     0.1
//   the tail's roundings, 4u |z^3 / 3|            2.7   2.7   0.2     0.1
//   the coefficients, 2^-55.6 |z|^3               0.4   0.4   0.1     0.0
//   zh p2 rounded, u |zh c tl|                    -     0.1   0.7     -
//   the remainder's last rounding, u d |zh - z|   -     1.0   0.0     0.0
//   zl: the rounded d and the division, 2u |zl|   -     2.0   0.0     0.0
//   the two sums of lo, u (2 |lo|)                -     3.4   0.1     0.0
//   the entry's low part, below u^2 R             0.0   0.0   0.0     0.0
// together at most 14.2 (fine), 9.7, 1.7 and 3.7 units, below
// relative_error_bound = 16 units = 2^-76 R.
//
// The rounding test widens it, as the bound e of an estimate, by the
// roundings of lo -+ e, u (|lo| + e) with |lo| <= 2^-26.2 R (the fine
// band's first row), and by the rounding of e itself. e is taken from
// t >= R, or from pi/2 > R among the reciprocals.

#include "elementary/arctangent.h"

#include <cmath>
#include <cstdint>

#include "exact/bits.h"
#include "exact/fields.h"

namespace coilcalc::elementary {
namespace {

#include "elementary/arctangent_tables.inc"

using exact::binary64::infinity_bits;
using exact::binary64::magnitude_mask;
constexpr std::uint64_t smallest_reduced_bits = bit_cast<std::uint64_t>(arctangent_smallest_reduced);
constexpr std::uint64_t largest_reduced_bits = bit_cast<std::uint64_t>(arctangent_largest_reduced);

// pi/2 rounded to nearest: atan x for |x| >= 2^53, where pi/2 - atan x <= 2^-53
// leaves atan x nearer to it than to a midpoint (pi/2 lies 2^-53.9 above it).
constexpr double half_pi = arctangent_reciprocal[0].hi;
static_assert(half_pi == 0x1.921fb54442d18p+0);

// The rounding test's half-width relative to atan t (the derivation above),
// and a bound of atan t among the reciprocals.
constexpr double decision_bound = arctangent_relative_error_bound * (1 + 0x1p-20) + 0x1p-79;
constexpr double above_half_pi = 0x1.9222p+0;

constexpr double tiny_limit = 0x1p-13;  // up to it no reduction

// Adding it to a number in [0, 1] rounds it to the nearest k / 2^StepLog2
// (ties to even) and leaves k in the low bits.
template <int StepLog2>
constexpr double to_breakpoint = 0x1.8p52 / (1 << StepLog2);

template <int StepLog2>
constexpr std::uint64_t breakpoint_mask = (std::uint64_t{2} << StepLog2) - 1;

// Adding it to a number below 2^(UnitLog2 + 51) in magnitude, and taking it
// away again, rounds the number to a multiple of 2^UnitLog2.
template <int UnitLog2>
constexpr double to_unit = 0x1.8p52 / static_cast<double>(std::uint64_t{1} << -UnitLog2);

// atan z - z for |z| <= 2^-11, to the term in z^5.
double tail(double z) {
  const double z2 = z * z;
  return z * z2 * (arctangent_c3 + z2 * arctangent_c5);
}

// Each estimate gives atan t as the exact sum hi + lo, with the half-width
// of the rounding test as its bound.
BoundedSum tiny_estimate(double t) { return {t, tail(t), decision_bound * t}; }

// The fine and the coarse band. The products are exact: c has at most 10
// significant bits, th 17, so p1 has 27 and zh p1 53; 1 + p1 is a multiple
// of 2^-41. n - zh and (n - zh) - zh p1 are exact too: each difference is
// a multiple of the smaller unit of its operands and below 2^46 of it.
template <int StepLog2, int UnitLog2, const DoubleDouble* Entries, int First>
BoundedSum direct_estimate(double t) {
  constexpr double breakpoint_shift = to_breakpoint<StepLog2>;
  constexpr double unit_shift = to_unit<UnitLog2>;
  const double v = t + breakpoint_shift;
  const double c = v - breakpoint_shift;
  const std::uint64_t k = bit_cast<std::uint64_t>(v) & breakpoint_mask<StepLog2>;
  const DoubleDouble& entry = Entries[k - First];
  const double n = t - c;  // exact: c / 2 <= t <= 2 c
  const double th = truncated_to<17>(t);
  const double tl = t - th;  // |tl| < 2^-16 t
  const double p1 = c * th;
  const double p2 = c * tl;
  const double dh = (1 + p1) + p2;  // 1 + c t, rounded
  const double quotient = n / dh;
  const double zh = (quotient + unit_shift) - unit_shift;
  const double remainder = ((n - zh) - zh * p1) - zh * p2;  // n - zh d
  const double zl = remainder / dh;
  return {entry.hi + zh, (zl + tail(quotient)) + entry.lo, decision_bound * t};
}

// The band of the reciprocals. c t - 1 = (k t - 1024) / 1024 is a multiple
// of 2^-10 ulp(t) below 2^52 of it (|c - 1/t| <= 2^-11 (1 + 2^-42)): a
// double, which the sum of the exact c th - 1 (Sterbenz: 1/2 <= c th <= 2,
// or c = 0) and the exact c tl gives. d1 = th + c is exact with at most 27
// significant bits (t <= 2048 where c is not 0), so zh d1 and zh tl are
// exact, and n - zh d1 is a multiple of 2^-10 ulp(t) below 2^28 of it.
BoundedSum reciprocal_estimate(double t) {
  constexpr double breakpoint_shift = to_breakpoint<arctangent_reciprocal_step_log2>;
  constexpr double unit_shift = to_unit<arctangent_reciprocal_unit_log2>;
  const double v = 1 / t + breakpoint_shift;
  const double c = v - breakpoint_shift;
  const std::uint64_t k = bit_cast<std::uint64_t>(v) & breakpoint_mask<arctangent_reciprocal_step_log2>;
  static_assert(arctangent_reciprocal_first == 0);  // the table starts at k = 0
  const DoubleDouble& entry = arctangent_reciprocal[k];
  const double th = truncated_to<26>(t);
  const double tl = t - th;  // |tl| < 2^-25 t
  const double n = (c * th - 1) + c * tl;
  const double d1 = th + c;
  const double dh = d1 + tl;  // t + c, rounded
  const double quotient = n / dh;
  const double zh = (quotient + unit_shift) - unit_shift;
  const double remainder = (n - zh * d1) - zh * tl;  // n - zh d
  const double zl = remainder / dh;
  return {entry.hi + zh, (zl + tail(quotient)) + entry.lo, decision_bound * above_half_pi};
}

// For t in [2^-27, 2^53].
BoundedSum estimate_of(double t) {
  if (t >= 1) {
    return reciprocal_estimate(t);
  }
  if (t >= 0.125) {
    return direct_estimate<arctangent_coarse_step_log2, arctangent_coarse_unit_log2, arctangent_coarse,
                           arctangent_coarse_first>(t);
  }
  if (t > tiny_limit) {
    return direct_estimate<arctangent_fine_step_log2, arctangent_fine_unit_log2, arctangent_fine,
                           arctangent_fine_first>(t);
  }
  return tiny_estimate(t);
}

// The rounded atan t, when both ends of the error interval round alike.
bool decide(double t, double& result) { return rounds_alike(estimate_of(t), result); }

// The arguments outside the fast path's range: tiny ones, zeros, 2^53 and
// beyond, infinities and NaNs.
[[gnu::noinline]] double outside_range(double x) {
  const std::uint64_t magnitude = bit_cast<std::uint64_t>(x) & magnitude_mask;
  if (magnitude < smallest_reduced_bits || magnitude > infinity_bits) {
    return x;  // x - atan x < |x|^3 / 3, below half the spacing under |x|; or a NaN
  }
  return x < 0 ? -half_pi : half_pi;
}

}  // namespace

double arctangent(double x) {
  // The range test on the high word of |x|, in integers, so that no NaN
  // raises an exception. It takes 2^-27 <= |x| < 2^53.
  const auto high = static_cast<std::uint32_t>((bit_cast<std::uint64_t>(x) & magnitude_mask) >> 32);
  constexpr auto smallest_high = static_cast<std::uint32_t>(smallest_reduced_bits >> 32);
  constexpr auto largest_high = static_cast<std::uint32_t>(largest_reduced_bits >> 32);
  static_assert(static_cast<std::uint32_t>(smallest_reduced_bits | largest_reduced_bits) == 0);
  if (high - smallest_high >= largest_high - smallest_high) [[unlikely]] {
    return outside_range(x);
  }
  const double t = std::fabs(x);
  double result = 0;
  if (!decide(t, result)) [[unlikely]] {
    return accurate_arctangent(x);
  }
  return (x / t) * result;  // atan is odd
}

BoundedSum fast_arctangent(double x) {
  const double t = std::fabs(x);
  const double sign = x / t;
  const BoundedSum r = estimate_of(t);
  return {sign * r.hi, sign * r.lo, r.bound};
}

}  // namespace coilcalc::elementary
