// Arithmetic under the fault watch.
//
// A Watched value is a double whose every operation is followed by one test
// of its result: a finite result goes on at once; any other is looked at in
// fault.h's non_finite_result, which names the watched condition from the
// operation, its operands and its result, or passes on the NaN or infinity
// that IEEE 754 delivers exactly. The watch reads values only, never the
// floating-point flags, so it works the same on every machine, and the
// compiler is free to schedule the operations: a check that sees the value
// cannot be separated from the operation that made it.
#pragma once

#include <cmath>

#include "fault.h"

namespace coilcalc {

struct Watched {
  double value;

  // Implicit on purpose: the steps of the computation mix named quantities
  // and the constants 4, 90 and 180.
  constexpr Watched(double v) : value(v) {}  // NOLINT(google-explicit-constructor)
};

// The one test that a finite result costs.
inline Watched watch(fault::Operation operation, double a, double b, double result) {
  if (!std::isfinite(result)) [[unlikely]] {
    return fault::non_finite_result(operation, a, b, result);
  }
  return result;
}

inline Watched operator+(Watched a, Watched b) {
  return watch(fault::Operation::add, a.value, b.value, a.value + b.value);
}
inline Watched operator-(Watched a, Watched b) {
  return watch(fault::Operation::subtract, a.value, b.value, a.value - b.value);
}
inline Watched operator*(Watched a, Watched b) {
  return watch(fault::Operation::multiply, a.value, b.value, a.value * b.value);
}
inline Watched operator/(Watched a, Watched b) {
  return watch(fault::Operation::divide, a.value, b.value, a.value / b.value);
}

}  // namespace coilcalc
