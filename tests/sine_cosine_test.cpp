// The sine and cosine on arguments with known correctly rounded values
// (from MPFR): where the C library here rounds the other way, next to a
// multiple of pi/2, close to a midpoint, and at the edges of the tiny rules.
// Built everywhere; the comparison with MPFR over millions of arguments is
// in sine_cosine_mpfr_test.

#include "elementary/sine_cosine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "cp866.h"
#include "process.h"

namespace coilcalc::elementary {
namespace {

std::string describe(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

struct KnownValues {
  double x;
  double sine;
  double cosine;
};

TEST(SineCosine, GiveTheCorrectlyRoundedValues) {
  const KnownValues cases[] = {
      // glibc's libm on x86-64 rounds one of the two the other way.
      {0x1.1f7667a5ad308p+19, 0x1.f2aa1f2ec65d9p-1, 0x1.d05fa50c8bf13p-3},
      {0x1.6e37a22f1ed2bp+52, -0x1.dcf5d50cf33eep-1, 0x1.744e445c1c8b9p-2},
      {0x1.9a94bc44b1acbp+19, -0x1.28ddb9fb354b5p-1, -0x1.a12684a117237p-1},
      {0x1.2d4751388a39p+0, 0x1.d8c91000e631ap-1, 0x1.89077204cf209p-2},
      {0x1.42c2de0047f82p+52, 0x1.64c74016f26b9p-2, 0x1.dfeb0373d9759p-1},
      {-0x1.2e9bd7b48a71p-2, -0x1.2a39365b28b3fp-2, 0x1.e9ce46a9d63bdp-1},
      {0x1.64bdbb63ac35cp+0, 0x1.f7f9cc0a9f1abp-1, 0x1.6929c03d0375fp-3},
      {-0x1.3288dd5f365b3p-1, -0x1.208c2c0be23a3p-1, 0x1.a6f27a1406c65p-1},
      // The binary64 closest to a multiple of pi/2 below 2^53.
      {0x1.6c6cbc45dc8dep+5, 0x1p+0, -0x1.6d61b58c99c43p-61},
      // The largest argument, the end of the table, a value 2.7e-9 units
      // from a midpoint, and the first argument past the tiny rules.
      {0x1.fffffffffffffp+52, -0x1.c9176a7414f8fp-7, -0x1.fff33f44e67c2p-1},
      {0x1.8p+0, 0x1.feb7a9b2c6d8bp-1, 0x1.21bd54fc5f9a7p-4},
      {0x1.1ada7440c7be9p+29, 0x1.5673846bfbddap-1, 0x1.7c9e92ceb7f97p-1},
      {0x1p-26, 0x1p-26, 0x1.fffffffffffffp-1},
      // Zeros keep their sign in the sine; subnormals are their own sine.
      {0.0, 0.0, 1.0},
      {-0.0, -0.0, 1.0},
      {-std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(), 1.0},
  };
  for (const KnownValues& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(sine(c.x)), std::bit_cast<std::uint64_t>(c.sine))
        << "sine(" << describe(c.x) << ") = " << describe(sine(c.x)) << ", expected " << describe(c.sine);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(cosine(c.x)), std::bit_cast<std::uint64_t>(c.cosine))
        << "cosine(" << describe(c.x) << ") = " << describe(cosine(c.x)) << ", expected " << describe(c.cosine);
  }
}

// A result printed with all its digits shows the last bits of the sine and
// cosine: with correctly rounded ones the input voltage of this session is
// 32356926579508238118425722880 (the C library here gives ...242516472233984).
TEST(SineCosine, HugeResultsPrintTheCorrectlyRoundedDigits) {
  using namespace testing::text;
  const testing::RunResult run = testing::run_coilcalc("1e28\n450\n100\n3.16119\n647.7018707454843\n0\n");
  const std::string expected =
      std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4) + std::string(P5) +
      testing::result_lines("32356926579508238118425722880.000", "-21.453", "32356926579508242516472233984.000",
                            "-21.453", " 3.236", " 0.222") +
      std::string(P6);
  EXPECT_EQ(testing::to_cp866(expected), run.out);
  EXPECT_EQ(0, run.status);
}

}  // namespace
}  // namespace coilcalc::elementary
