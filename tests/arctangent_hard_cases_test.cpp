// The arctangent of the arguments found closest to a midpoint of two
// binary64 numbers (tools/search_arctangent_hard_cases.cpp), where a rounding
// decided too early goes wrong, against the results stored beside them
// (hard_case_results.inc, which arctangent_test checks against MPFR): built
// everywhere, so that every platform is held to them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "elementary/arctangent.h"
#include "exact/bits.h"

namespace coilcalc::elementary {
namespace {

#include "hard_case_results.inc"

std::uint64_t bits_of(double x) { return bit_cast<std::uint64_t>(x); }

// The fast path may leave a case undecided but never decide it wrongly.
TEST(ArctangentHardCases, RoundAsTheStoredResults) {
  std::size_t undecided = 0;
  for (const ArctangentOf& c : arctangent_hard_results) {
    EXPECT_EQ(bits_of(arctangent(c.x)), bits_of(c.arctangent)) << std::hexfloat << c.x;
    EXPECT_EQ(bits_of(accurate_arctangent(c.x)), bits_of(c.arctangent)) << "accurate path " << std::hexfloat << c.x;
    double fast = 0;
    if (rounds_alike(fast_arctangent(c.x), fast)) {
      EXPECT_EQ(bits_of(fast), bits_of(c.arctangent)) << "fast path " << std::hexfloat << c.x;
    } else {
      ++undecided;
    }
  }
  // Close enough to a midpoint that they exercise the accurate path.
  std::printf("accurate path: %zu of %zu hard cases\n", undecided, std::size(arctangent_hard_results));
  EXPECT_GT(undecided, 0U);
}

}  // namespace
}  // namespace coilcalc::elementary
