// Correctly rounded references from MPFR, for the tests, the fuzz targets and
// the search for hard cases (never the program).
#pragma once

#include <mpfr.h>

namespace coilcalc::testing {

// MPFR with the exponent range of binary64, so that rounding to 53 bits and
// subnormalizing gives exactly the binary64 rounding to nearest.
inline void use_binary64_exponents() {
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
}

// atan x rounded to nearest binary64, for any x but NaN.
inline double mpfr_arctangent(double x) {
  use_binary64_exponents();
  mpfr_t value;
  mpfr_init2(value, 53);
  mpfr_set_d(value, x, MPFR_RNDN);
  const int ternary = mpfr_atan(value, value, MPFR_RNDN);
  mpfr_subnormalize(value, ternary, MPFR_RNDN);
  const double result = mpfr_get_d(value, MPFR_RNDN);
  mpfr_clear(value);
  return result;
}

// How far atan x lies from the nearest midpoint of two binary64 numbers, in
// units of the spacing there (0 .. 0.5), from `bits` bits of atan x.
inline double midpoint_distance(double x, mpfr_prec_t bits) {
  use_binary64_exponents();
  mpfr_t value;
  mpfr_init2(value, bits);
  mpfr_set_d(value, x, MPFR_RNDN);
  mpfr_atan(value, value, MPFR_RNDN);
  // Scale so that the binary64 spacing is 1: its 53 leading bits are the
  // integer part, and the fraction's distance from 1/2 is the answer.
  mpfr_mul_2si(value, value, 53 - mpfr_get_exp(value), MPFR_RNDN);
  mpfr_abs(value, value, MPFR_RNDN);
  mpfr_frac(value, value, MPFR_RNDN);
  mpfr_sub_d(value, value, 0.5, MPFR_RNDN);
  mpfr_abs(value, value, MPFR_RNDN);
  const double distance = mpfr_get_d(value, MPFR_RNDN);
  mpfr_clear(value);
  return distance;
}

}  // namespace coilcalc::testing
