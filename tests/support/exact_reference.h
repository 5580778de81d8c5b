// GMP and MPFR as the references of the exact room, for its tests and its
// fuzz target (never the program): the wide integer as a GMP integer and
// back, and the binary64 nearest to an integer times a power of two.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "exact/unsigned.h"
#include "mpfr_reference.h"

namespace coilcalc::testing {

// A GMP integer that frees itself.
class Mpz {
 public:
  Mpz() { mpz_init(value_); }
  explicit Mpz(std::uint64_t n) : Mpz() { mpz_import(value_, 1, -1, sizeof n, 0, 0, &n); }
  template <std::size_t Words>
  explicit Mpz(const exact::Unsigned<Words>& n) : Mpz() {
    std::uint64_t words[Words];
    for (std::size_t i = 0; i < Words; ++i) {
      words[i] = n.word(i);
    }
    mpz_import(value_, Words, -1, sizeof words[0], 0, 0, words);
  }
  ~Mpz() { mpz_clear(value_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;

  mpz_ptr get() { return value_; }
  [[nodiscard]] mpz_srcptr get() const { return value_; }

 private:
  mpz_t value_;
};

inline std::string hex(mpz_srcptr z) {
  std::string text(mpz_sizeinbase(z, 16) + 2, '\0');
  mpz_get_str(text.data(), 16, z);
  text.resize(std::strlen(text.c_str()));
  return "0x" + text;
}

template <std::size_t Words>
std::string hex(const exact::Unsigned<Words>& n) {
  const Mpz z(n);
  return hex(z.get());
}

// Whether significand x 2^exponent lies in the range of the short path's
// rounding, round_normal_to_double: from the smallest normal double to
// below 2^1024.
inline bool in_normal_range(std::uint64_t significand, int exponent) {
  if (significand == 0) {
    return false;
  }
  const int top = exponent + 63 - std::countl_zero(significand);
  return top >= exact::binary64::min_exponent && top <= exact::binary64::max_exponent;
}

// n x 2^exponent rounded to the nearest binary64, ties to even, subnormals
// at their own precision; with sticky, (n + 1/2) x 2^exponent, a value
// strictly between n and n + 1 that rounds as all of them do when 2^exponent
// is at most half the spacing of the doubles there. First rounded to 53 bits
// in MPFR's widest exponent range, then brought into that of binary64 with
// the direction of the first rounding, so that nothing rounds twice.
inline double mpfr_rounded(mpz_srcptr n, long exponent, bool sticky) {
  Mpz exact;
  mpz_mul_2exp(exact.get(), n, 1);
  if (sticky) {
    mpz_add_ui(exact.get(), exact.get(), 1);
  }
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t value;
  mpfr_init2(value, 53);
  int ternary = mpfr_set_z_2exp(value, exact.get(), exponent - 1, MPFR_RNDN);
  use_binary64_exponents();
  ternary = mpfr_check_range(value, ternary, MPFR_RNDN);
  mpfr_subnormalize(value, ternary, MPFR_RNDN);
  const double result = mpfr_get_d(value, MPFR_RNDN);
  mpfr_clear(value);
  return result;
}

inline double mpfr_rounded(std::uint64_t significand, long exponent, bool sticky) {
  const Mpz n(significand);
  return mpfr_rounded(n.get(), exponent, sticky);
}

}  // namespace coilcalc::testing
