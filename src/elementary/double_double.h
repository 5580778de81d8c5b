// Error-free transformations of binary64 arithmetic and the double-double
// numbers built on them: a value hi + lo with |lo| <= ulp(hi) / 2.
//
// Only additions and multiplications rounded to nearest, so every platform
// gives the same bits: no fused multiply-add, which some targets only have
// in software, and the build keeps the compiler from contracting.
#pragma once

namespace coilcalc::elementary {

struct DoubleDouble {
  double hi;
  double lo;
};

// a + b = s + e exactly, for any a and b (Knuth).
constexpr DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a + b = s + e exactly, when |a| >= |b| or a is zero (Dekker).
constexpr DoubleDouble fast_two_sum(double a, double b) {
  const double s = a + b;
  const double e = b - (s - a);
  return {s, e};
}

// a = hi + lo with 26 significant bits in each half (Veltkamp), for
// |a| < 2^996 so that the scaled copy cannot overflow.
constexpr DoubleDouble split(double a) {
  constexpr double splitter = 134217729.0;  // 2^27 + 1
  const double c = splitter * a;
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a * b = p + e exactly, barring underflow and |a|, |b| < 2^996 (Dekker).
constexpr DoubleDouble two_product(double a, double b) {
  const double p = a * b;
  const DoubleDouble as = split(a);
  const DoubleDouble bs = split(b);
  const double e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
  return {p, e};
}

}  // namespace coilcalc::elementary
