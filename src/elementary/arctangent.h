// The arctangent correctly rounded to nearest for every binary64 argument,
// from binary64 additions, multiplications and divisions and integer
// arithmetic only, so that every platform gives the same bits.
//
// +-infinity gives +-pi/2 rounded to nearest; a zero keeps its sign; a NaN
// is returned unchanged (the same bits). No floating-point exception other
// than inexact (and underflow for the smallest arguments) is raised.
#pragma once

#include <cstddef>
#include <optional>

#include "double_double.h"

namespace coilcalc::elementary {

double arctangent(double x);

// The parts of arctangent, for the tests that prove it.
namespace arctangent_parts {

// Beyond these magnitudes the result is x itself, or +-pi/2 rounded.
inline constexpr double smallest_reduced = 0x1p-27;
inline constexpr double largest_reduced = 0x1p53;

// The fast evaluation for smallest_reduced <= |x| <= largest_reduced:
// hi + lo, within relative_error_bound * atan|x| of atan|x| (the derivation
// is in arctangent.cpp).
DoubleDouble estimate(double magnitude);
inline constexpr double relative_error_bound = 0x1p-76;

// The result from the estimate when its error bound decides the rounding,
// nothing when a midpoint lies within the bound (the arguments of the slow
// path). For smallest_reduced <= |x| <= largest_reduced.
std::optional<double> fast(double x);

// The slow path, for smallest_reduced <= |x| <= largest_reduced: multi-word
// fixed-point arithmetic, from `fraction_limbs` 32-bit limbs after the point,
// doubled until the error bound decides the rounding. The result needs 54
// bits in the first: 2 limbs do for |x| >= 2^-10, 3 for every x.
double exact(double x, std::size_t fraction_limbs = 8);

}  // namespace arctangent_parts
}  // namespace coilcalc::elementary
