// The "%6.3f" number format of the result lines.
#pragma once

#include <cstddef>

namespace coilcalc {

// The widest text: the 309 integer digits of the largest double, a sign, the
// point and three decimals.
inline constexpr std::size_t fixed3_capacity = 320;
inline constexpr std::size_t fixed3_width = 6;

// Writes x rounded to three decimals, half to even on its exact binary value,
// right-aligned in at least six characters; a minus sign whenever the sign
// bit is set (-0.000); infinities as +INF/-INF and NaN as +NAN/-NAN. Returns
// the number of bytes written to out, which holds fixed3_capacity bytes.
// Exact for every double and raises no floating-point flag: the value is
// taken apart into its integer significand and binary exponent, and all the
// arithmetic is on integers.
std::size_t format_fixed3(double x, char* out);

}  // namespace coilcalc
