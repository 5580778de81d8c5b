// Sine and cosine correctly rounded to nearest, with binary64 additions and
// multiplications and integer arithmetic only, so that every platform gives
// the same bits.
#pragma once

#include "elementary/double_double.h"

namespace coilcalc::elementary {

// For finite |x| < 2^53; the caller rules out the rest.
double sine(double x);
double cosine(double x);

// Both of one argument, for less than the two calls cost; the computation
// keeps watched ones in it too.
template <typename Number = double>
struct SineCosine {
  Number sine;
  Number cosine;
};
SineCosine<> sine_cosine(double x);

// The two paths, open to the tests. The fast one gives the function as
// hi + lo within `bound` (decides_rounding tells whether that decides the
// rounding), for x = 0 and 2^-27 <= |x| < 2^53. The accurate one raises its
// precision until the rounding is decided, for the same arguments.
BoundedSum fast_sine(double x);
BoundedSum fast_cosine(double x);
double accurate_sine(double x);
double accurate_cosine(double x);

}  // namespace coilcalc::elementary
