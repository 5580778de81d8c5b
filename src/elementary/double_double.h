// Double-double numbers, values kept as the unevaluated sum hi + lo, the
// error-free steps the elementary functions build them with, and the test
// that decides the rounding of their fast paths.
//
// Every step is plain binary64 arithmetic rounded to nearest, or integer
// operations on the bits, so every platform gives the same bits: no fused
// multiply-add, which some targets only have in software, and the build
// keeps the compiler from contracting.
#pragma once

#include <cstdint>

#include "exact/bits.h"

namespace coilcalc::elementary {

struct DoubleDouble {
  double hi;
  double lo;
};

// hi + lo within `bound` of the function value it stands for: what the
// fast paths of the sine, cosine and arctangent give.
struct BoundedSum {
  double hi;
  double lo;
  double bound;
};

// The rounded hi + lo, when both ends of its interval round alike and so
// does every value within it: the function's value, correctly rounded.
[[gnu::always_inline]] inline bool rounds_alike(const BoundedSum& sum, double& result) {
  const double below = sum.hi + (sum.lo - sum.bound);
  const double above = sum.hi + (sum.lo + sum.bound);
  result = below;
  return below == above;
}

// The same test, for the tests of the fast paths.
inline bool decides_rounding(const BoundedSum& sum) {
  double result = 0;
  return rounds_alike(sum, result);
}

// a + b = s + e exactly, when |a| >= |b| or a is zero (Dekker).
constexpr DoubleDouble fast_two_sum(double a, double b) {
  const double s = a + b;
  const double e = b - (s - a);
  return {s, e};
}

// A normal a truncated to its leading Bits significant bits, by clearing the
// others: a minus it is exact, with at most 53 - Bits bits, and its product
// with a number of at most 53 - Bits bits is exact.
template <int Bits>
double truncated_to(double a) {
  constexpr std::uint64_t mask = ~((std::uint64_t{1} << (53 - Bits)) - 1);
  return bit_cast<double>(bit_cast<std::uint64_t>(a) & mask);
}

}  // namespace coilcalc::elementary
