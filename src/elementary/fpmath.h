// Sine, cosine, square root and arctangent with the program's edge rules.
// Only the square root of a number below zero stops the run (invalid), like
// a watched operation; NaN arguments never do.
#pragma once

#include "watched.h"

namespace coilcalc {

// Beyond this magnitude the argument reduction is meaningless: sine and
// cosine give +NaN there, silently.
inline constexpr double trig_argument_limit = 9007199254740992.0;  // 2^53

// +NaN for an argument of magnitude 2^53 or more, infinite or NaN.
Watched sine(Watched x);
Watched cosine(Watched x);

// A NaN with its sign bit set writes "sqrt: DOMAIN error" to standard error
// and gives +NaN; every other NaN gives +NaN silently. A number below zero
// (-0 is not) is invalid.
Watched square_root(Watched x);

// One-argument principal value: +-infinity gives +-pi/2, a NaN gives that
// NaN, a zero keeps its sign.
Watched arctangent(Watched x);

}  // namespace coilcalc
