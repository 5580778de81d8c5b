// Sine and cosine correctly rounded to nearest, with binary64 additions and
// multiplications and integer arithmetic only, so that every platform gives
// the same bits.
#pragma once

#include "double_double.h"

namespace coilcalc::elementary {

// For finite |x| < 2^53; the caller rules out the rest.
double sine(double x);
double cosine(double x);

// Both of one argument, for less than the two calls cost.
struct SineCosine {
  double sine;
  double cosine;
};
SineCosine sine_cosine(double x);

// The two paths, open to the tests. The fast one gives the function as
// hi + lo within `bound`, for 2^-27 <= |x| < 2^53.
BoundedSum fast_sine(double x);
BoundedSum fast_cosine(double x);
// Whether every value within the bound of hi + lo rounds to the same binary64.
bool decides_rounding(const BoundedSum& sum);
// The multi-word evaluation, raising its precision until the rounding is
// decided, for the same arguments.
double slow_sine(double x);
double slow_cosine(double x);

}  // namespace coilcalc::elementary
