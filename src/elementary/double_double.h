// Double-double numbers, a value hi + lo with |lo| <= ulp(hi) / 2, and the
// error-free steps the elementary functions build them with.
//
// Only additions rounded to nearest and integer operations on the bits, so
// every platform gives the same bits: no fused multiply-add, which some
// targets only have in software, and the build keeps the compiler from
// contracting.
#pragma once

#include <cstdint>

#include "exact/bits.h"

namespace coilcalc::elementary {

struct DoubleDouble {
  double hi;
  double lo;
};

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
