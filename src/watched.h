// Arithmetic under the fault watch.
//
// A Watched value is a double whose every operation is followed by a check
// that it raised no watched condition (fault.h: the flags are read whenever
// its result is not finite), so the first operation that raises invalid,
// division by zero or overflow stops the run before the next one executes.
// An empty asm statement on each operand and on each result pins the
// operation between the tests around it: without it the compiler may move an
// operation past the flag test that should see it.
#pragma once

#include <cmath>

#include "fault.h"

namespace coilcalc {

inline void pin(double& value) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("" : "+x"(value)::"memory");
#elif defined(__aarch64__)
  asm volatile("" : "+w"(value)::"memory");
#else
  asm volatile("" : "+m"(value)::"memory");
#endif
}

struct Watched {
  double value;

  // Implicit on purpose: the steps of the computation mix named quantities
  // and the constants 4, 90 and 180.
  constexpr Watched(double v) : value(v) {}  // NOLINT(google-explicit-constructor)
};

// Runs one binary64 operation and checks right after it that it raised no
// watched condition.
template <typename Operation>
inline Watched watch(double a, double b, Operation operation) {
  pin(a);
  pin(b);
  double result = operation(a, b);
  pin(result);
  fault::check_result(result);
  // The compiler may emit a commutative operation with its operands swapped,
  // while the hardware passes on the NaN of the first: a NaN left operand is
  // the result, whatever order the instruction has. (A NaN operand makes the
  // result a NaN, so a finite result needs no look at the operand.)
  if (!std::isfinite(result) && std::isnan(a)) [[unlikely]] {
    result = a;
  }
  return result;
}

inline Watched operator+(Watched a, Watched b) {
  return watch(a.value, b.value, [](double x, double y) { return x + y; });
}
inline Watched operator-(Watched a, Watched b) {
  return watch(a.value, b.value, [](double x, double y) { return x - y; });
}
inline Watched operator*(Watched a, Watched b) {
  return watch(a.value, b.value, [](double x, double y) { return x * y; });
}
inline Watched operator/(Watched a, Watched b) {
  return watch(a.value, b.value, [](double x, double y) { return x / y; });
}

}  // namespace coilcalc
