// The arctangent correctly rounded to nearest for every binary64 argument,
// from binary64 additions, multiplications and divisions and integer
// arithmetic only, so that every platform gives the same bits.
//
// +-infinity gives +-pi/2 rounded to nearest; a zero keeps its sign; a NaN
// is returned unchanged (the same bits). No floating-point exception other
// than inexact (and underflow for the smallest arguments) is raised.
#pragma once

#include "elementary/double_double.h"

namespace coilcalc::elementary {

double arctangent(double x);

// The parts of arctangent, open to the tests that prove it.

// Beyond these magnitudes the result is x itself, or +-pi/2 rounded.
inline constexpr double arctangent_smallest_reduced = 0x1p-27;
inline constexpr double arctangent_largest_reduced = 0x1p53;

// The fast path for smallest_reduced <= |x| <= largest_reduced: atan x as
// hi + lo within arctangent_relative_error_bound times |atan x| (the
// derivation is in arctangent.cpp), and the rounding test's bound
// (decides_rounding).
BoundedSum fast_arctangent(double x);
inline constexpr double arctangent_relative_error_bound = 0x1p-76;

// The accurate path, for the same arguments: multi-word fixed-point
// arithmetic, its precision raised until the error bound decides the
// rounding. The second starts from 96 bits after the point, which leave the
// rounding open for many arguments, so that the tests see every rise.
double accurate_arctangent(double x);
double accurate_arctangent_from_short(double x);

}  // namespace coilcalc::elementary
