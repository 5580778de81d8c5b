// The sine and cosine against MPFR's correctly rounded ones on arbitrary
// binary64 arguments below 2^53 (the first 8 bytes, little end first; other
// values belong to the caller's edge rule): both functions, the pair and the
// accurate path alone must give MPFR's bits.

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "elementary/sine_cosine.h"
#include "finding.h"

namespace {

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

double correctly_rounded(MpfrFunction function, double x) {
  static mpfr_t argument;
  static mpfr_t value;
  static const bool ready = [] {
    mpfr_init2(argument, 53);
    mpfr_init2(value, 53);
    return true;
  }();
  static_cast<void>(ready);
  mpfr_set_d(argument, x, MPFR_RNDN);
  function(value, argument, MPFR_RNDN);
  return mpfr_get_d(value, MPFR_RNDN);
}

void check(const char* name, double got, double expected, double x) {
  if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(expected)) {
    char text[160];
    static_cast<void>(std::snprintf(text, sizeof text, "%s(%a) gave %a, MPFR %a", name, x, got, expected));
    coilcalc::fuzzing::finding(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < size && i < 8; ++i) {
    word |= std::uint64_t{data[i]} << (8 * i);
  }
  const double x = std::bit_cast<double>(word);
  if (!(std::fabs(x) < 0x1p53)) {
    return 0;
  }
  using namespace coilcalc::elementary;
  const double expected_sine = correctly_rounded(mpfr_sin, x);
  const double expected_cosine = correctly_rounded(mpfr_cos, x);
  check("sine", sine(x), expected_sine, x);
  check("cosine", cosine(x), expected_cosine, x);
  const SineCosine pair = sine_cosine(x);
  check("sine_cosine's sine", pair.sine, expected_sine, x);
  check("sine_cosine's cosine", pair.cosine, expected_cosine, x);
  if (std::fabs(x) >= 0x1p-26) {
    check("accurate_sine", accurate_sine(x), expected_sine, x);
    check("accurate_cosine", accurate_cosine(x), expected_cosine, x);
  }
  return 0;
}
