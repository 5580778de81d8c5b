// The arctangent against MPFR's correctly rounded atan on arbitrary bits:
// each 8 bytes of the input are one argument. A NaN must come back with its
// bits; every other result must be MPFR's, and the accurate path alone must
// agree on the first argument too.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "elementary/arctangent.h"
#include "finding.h"
#include "mpfr_reference.h"

namespace {

std::string hex(double x) {
  char text[64];
  static_cast<void>(std::snprintf(text, sizeof text, "%a", x));
  return text;
}

void check(const char* what, double x, double actual, double expected) {
  if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected)) {
    coilcalc::fuzzing::finding(std::string(what) + " of " + hex(x) + " gave " + hex(actual) + ", MPFR " +
                               hex(expected));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t offset = 0; offset < size; offset += 8) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data + offset, size - offset < 8 ? size - offset : 8);
    const double x = std::bit_cast<double>(bits);
    const double expected = std::isnan(x) ? x : coilcalc::testing::mpfr_arctangent(x);
    check("arctangent", x, coilcalc::elementary::arctangent(x), expected);
    const double magnitude = std::fabs(x);
    if (offset == 0 && magnitude >= coilcalc::elementary::arctangent_smallest_reduced &&
        magnitude <= coilcalc::elementary::arctangent_largest_reduced) {
      check("the accurate path", x, coilcalc::elementary::accurate_arctangent(x), expected);
    }
  }
  return 0;
}
