#include "arctangent.h"

#include <cstdint>

#include "exact/bits.h"

namespace coilcalc::elementary {
namespace {

#include "arctangent_tables.inc"

constexpr std::uint64_t magnitude_mask = 0x7fff'ffff'ffff'ffff;
constexpr std::uint64_t infinity_bits = 0x7ff0'0000'0000'0000;
constexpr std::uint64_t smallest_reduced_bits = bit_cast<std::uint64_t>(arctangent_parts::smallest_reduced);
constexpr std::uint64_t largest_reduced_bits = bit_cast<std::uint64_t>(arctangent_parts::largest_reduced);

// The entries of breakpoint k in each band.
constexpr const DoubleDouble* fine_entries = arctangent_table + arctangent_fine_offset;
constexpr const DoubleDouble* coarse_entries = arctangent_table + arctangent_coarse_offset;
constexpr const DoubleDouble* reciprocal_entries = arctangent_table + arctangent_reciprocal_offset;

// pi/2 rounded to nearest: atan x for |x| > 2^53, where pi/2 - atan x < 2^-53
// lies below half the spacing of the doubles around pi/2.
constexpr double half_pi = arctangent_table[arctangent_reciprocal_offset].hi;

// The error bound of the estimate. With u = 2^-53 and R = atan t, the reduced
// argument has |z|^3 < 2^-24 R (1 + 2^-20) in every band (t < 2^-12: z = t;
// t < 1/8: |z| <= 2^-12 <= t; t <= 1: |z| <= 2^-9, and t > 1/8 + 2^-9 where
// |z| nears it; t > 1: |z| <= 2^-9 (1 + 2^-44), R >= pi/4). In units of
// 2^-77 R:
//   the Taylor polynomial to z^7, |z|^9 / 9 <= 2^-81 R:            0.07
//   the polynomial at zh, not zh + zl, |zl| zh^2 <= 2.01 u |z|^3:   2.01
//   its rounding, 4.5 u |z^3 / 3| (C3 included):                    1.50
//   the three sums of lo, each u (|z|^3 / 3 + u R):                  1.01
//   the remainder of the division, 2^-71 c t |z| (t <= 1), or
//   2^-77 |z| (t > 1), with |z| <= R (t < 1/8), 2^-6 R (t <= 1):     1.00
//   the table's low halves and the division itself, 2^-100 R:       0.00
// together below 6 * 2^-77 R = 1.5 * 2^-75 R (relative_error_bound).
//
// The rounding test widens the proven bound by the rounding of lo -+ e and by
// hi standing for the exact value.
constexpr double decision_bound = arctangent_parts::relative_error_bound * (1 + 0x1p-20) + 0x1p-78;

// a = hi + lo with hi rounded to 19 significant bits (Veltkamp), so that a
// product of hi and a number of 8 bits fits in 27.
constexpr DoubleDouble split_19(double a) {
  constexpr double splitter = 17179869185.0;  // 2^34 + 1
  const double c = splitter * a;
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a = hi + lo with hi the leading 26 significant bits of a normal a, cut by
// clearing the others: fewer operations than Veltkamp's split, and lo, below
// ulp(hi), has 27 bits.
inline DoubleDouble truncation_split_26(double a) {
  constexpr std::uint64_t cleared = (std::uint64_t{1} << 27) - 1;
  const double hi = bit_cast<double>(bit_cast<std::uint64_t>(a) & ~cleared);
  return {hi, a - hi};
}

// atan t = atan c + atan z, z = (t - c) / (1 + c t), with the breakpoint c
// nearest t among k / 2048 (t < 1/8) or k / 256 (t <= 1); for t > 1
// atan t = (pi/2 - atan c) + atan z, z = (c t - 1) / (t + c), with c
// nearest 1/t among k / 256. |z| <= 2^-12 (t < 1/8) or 2^-9 (1 + 2^-44).
//
// z = zh + zl: zh the rounded quotient, zl the remainder n - zh d over d,
// computed from products that are exact because one factor has at most 27
// significant bits and the other 26 (the halves of zh).
inline DoubleDouble reduced_argument(double t, const DoubleDouble*& base) {
  if (t <= 1) {
    // Exact indices: the floor of a power-of-two multiple, rounded half up.
    const bool fine = t < 0.125;
    const std::int64_t k =
        fine ? (static_cast<std::int64_t>(t * 4096) + 1) >> 1 : (static_cast<std::int64_t>(t * 512) + 1) >> 1;
    const double c = static_cast<double>(k) * (fine ? 0x1p-11 : 0x1p-8);
    base = (fine ? fine_entries : coarse_entries) + k;
    const double n = t - c;  // exact: c / 2 <= t <= 2 c, or c = 0
    // d = 1 + p1 + p2 = 1 + c t: c has at most 8 significant bits, so p1
    // (27 bits) and p2 are exact, and so is 1 + p1, a multiple of 2^-41.
    const DoubleDouble ts = split_19(t);
    const double p1 = c * ts.hi;
    const double p2 = c * ts.lo;
    const double dh = (1 + p1) + p2;
    const double zh = n / dh;
    const DoubleDouble zs = split(zh);
    // n - zh d = ((n - zh) - zh p1) - zh p2: the first two steps exact
    // (Sterbenz), the rest within 2^-71 c t |z|.
    const double remainder = ((((n - zh) - zs.hi * p1) - zs.lo * p1) - zh * p2);
    return {zh, remainder / dh};
  }
  // Rounded half up from the floor of the rounded 512 / t: |1/t - c| <= 2^-9 (1 + 2^-44).
  const std::int64_t k = (static_cast<std::int64_t>(512 / t) + 1) >> 1;
  const double c = static_cast<double>(k) * 0x1p-8;
  base = reciprocal_entries + k;
  const DoubleDouble ts = truncation_split_26(t);
  // t <= 512 where c is not zero. n = c t - 1 = (k t - 256) / 256 is a
  // multiple of 2^-8 ulp(t) of at most t / 2^9 (1 + 2^-44): a double, which
  // the sum of the exact c * ts.hi - 1 (a multiple of 2^-33 below 4) and
  // c * ts.lo gives exactly. d = d1 + ts.lo with d1 = ts.hi + c exact,
  // of 27 significant bits at most.
  const double n = (c * ts.hi - 1) + c * ts.lo;
  const double d1 = ts.hi + c;
  const double dh = d1 + ts.lo;
  const double zh = n / dh;
  const DoubleDouble zs = split(zh);
  // n - zh d = (n - zh d1) - zh ts.lo: the first product exact, the rest
  // within 2^-77 |z| (and |z| < 2^-8.6 atan t here).
  const double remainder = (((n - zs.hi * d1) - zs.lo * d1) - zh * ts.lo);
  return {zh, remainder / dh};
}

// atan t as hi + lo: the table's value plus the Taylor polynomial of atan z
// to z^7, good to 2^-81 relative.
inline DoubleDouble estimate_of(double t) {
  const DoubleDouble* base = nullptr;
  const DoubleDouble z = reduced_argument(t, base);
  const double z2 = z.hi * z.hi;
  const double tail = z.hi * z2 * (arctangent_c3 + z2 * (arctangent_c5 + z2 * arctangent_c7));
  const DoubleDouble sum = fast_two_sum(base->hi, z.hi);  // |z.hi| < base->hi, or base->hi = 0
  return {sum.hi, sum.lo + (base->lo + (z.lo + tail))};
}

// The rounded result, when both ends of the error interval round alike.
inline bool decide(double t, double& result) {
  const DoubleDouble r = estimate_of(t);
  const double e = decision_bound * r.hi;
  const double below = r.hi + (r.lo - e);
  const double above = r.hi + (r.lo + e);
  result = below;
  return below == above;
}

// The positive result y with the sign of the argument (atan is odd).
inline double with_sign_of(std::uint64_t argument_bits, std::uint64_t magnitude, double y) {
  return bit_cast<double>(bit_cast<std::uint64_t>(y) | (argument_bits ^ magnitude));
}

}  // namespace

double arctangent(double x) {
  const std::uint64_t bits = bit_cast<std::uint64_t>(x);
  const std::uint64_t magnitude = bits & magnitude_mask;
  if (magnitude - smallest_reduced_bits <= largest_reduced_bits - smallest_reduced_bits) [[likely]] {
    double result = 0;
    if (!decide(bit_cast<double>(magnitude), result)) [[unlikely]] {
      return arctangent_parts::exact(x);
    }
    return with_sign_of(bits, magnitude, result);
  }
  if (magnitude < smallest_reduced_bits) {
    return x;  // x - atan x < |x|^3 / 3, below half the spacing under |x|
  }
  if (magnitude > infinity_bits) {
    return x;
  }
  return with_sign_of(bits, magnitude, half_pi);
}

namespace arctangent_parts {

DoubleDouble estimate(double magnitude) { return estimate_of(magnitude); }

std::optional<double> fast(double x) {
  const std::uint64_t bits = bit_cast<std::uint64_t>(x);
  const std::uint64_t magnitude = bits & magnitude_mask;
  double result = 0;
  if (!decide(bit_cast<double>(magnitude), result)) {
    return std::nullopt;
  }
  return with_sign_of(bits, magnitude, result);
}

}  // namespace arctangent_parts
}  // namespace coilcalc::elementary
