// Sine, cosine, square root and arctangent with the program's edge rules,
// for plain doubles and for watched ones (watched.h). The plain ones serve
// the computation's fast path, which leaves every result that is not finite
// to the watched one; only the watched square root looks at NaNs.
#pragma once

#include <cmath>
#include <limits>

#include "elementary/arctangent.h"
#include "elementary/sine_cosine.h"
#include "watched.h"

namespace coilcalc {

// Beyond this magnitude the argument reduction is meaningless: sine and
// cosine give +NaN there, silently.
inline constexpr double trig_argument_limit = 9007199254740992.0;  // 2^53

// The NaN of sine, cosine and square root: quiet, sign bit clear.
inline constexpr double positive_nan = std::numeric_limits<double>::quiet_NaN();

using elementary::SineCosine;

// Both +NaN for an argument of magnitude 2^53 or more, infinite or NaN.
// Any other argument has a sine and cosine in [-1, 1]: no watched
// condition, nothing to test.
inline SineCosine<double> sine_cosine(double x) {
  if (!std::isless(std::fabs(x), trig_argument_limit)) [[unlikely]] {
    return {positive_nan, positive_nan};
  }
  return elementary::sine_cosine(x);
}
SineCosine<Watched> sine_cosine(Watched x);

// The machine's square root, exact for every finite argument.
inline double square_root(double x) { return std::sqrt(x); }
// A NaN with its sign bit set gives +NaN and one "sqrt: DOMAIN error" (the
// watch counts it); every other NaN gives +NaN silently. A number below zero
// (-0 is not) is invalid.
Watched square_root(Watched x);

// One-argument principal value: +-infinity gives +-pi/2, a NaN gives that
// NaN, a zero keeps its sign. No watched condition is possible.
inline double arctangent(double x) { return elementary::arctangent(x); }
inline Watched arctangent(Watched x) { return {arctangent(x.value), x.watch}; }

}  // namespace coilcalc
