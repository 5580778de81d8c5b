// The sine and cosine, alone and as a pair, on arguments with known
// correctly rounded values (from MPFR): where the C library here rounds the
// other way, next to a multiple of pi/2, close to a midpoint, at the edges of
// the tiny rules, and the hardest arguments the searches found, with their
// results stored beside them (hard_case_results.inc, which
// sine_cosine_mpfr_test checks).
// Built everywhere; the comparison with MPFR over millions of arguments is
// in sine_cosine_mpfr_test, the digest of millions of results in
// sine_cosine_digest_test.

#include "elementary/sine_cosine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "exact/bits.h"

namespace coilcalc::elementary {
namespace {

std::string describe(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

// Each function alone and the pair, and each accurate path alone where
// `accurate_too`, give the bits of sine_x and cosine_x.
void expect_results(double x, double sine_x, double cosine_x, bool accurate_too) {
  const SineCosine pair = sine_cosine(x);
  struct Result {
    const char* name;
    double got;
    double expected;
  };
  std::vector<Result> results = {{"sine", sine(x), sine_x},
                                 {"cosine", cosine(x), cosine_x},
                                 {"the pair's sine", pair.sine, sine_x},
                                 {"the pair's cosine", pair.cosine, cosine_x}};
  if (accurate_too) {
    results.push_back({"accurate_sine", accurate_sine(x), sine_x});
    results.push_back({"accurate_cosine", accurate_cosine(x), cosine_x});
  }
  for (const Result& r : results) {
    EXPECT_EQ(bit_cast<std::uint64_t>(r.got), bit_cast<std::uint64_t>(r.expected))
        << r.name << "(" << describe(x) << ") = " << describe(r.got) << ", expected " << describe(r.expected);
  }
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
      // Reduced by Cody-Waite in each quadrant, and of either sign.
      {0x1p+1, 0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
      {0x1.cp+1, -0x1.6733b7eba621fp-2, -0x1.df77403c11a5fp-1},
      {0x1.4p+2, -0x1.eaf81f5e09933p-1, 0x1.22785706b4ad9p-2},
      {0x1.ap+2, 0x1.b890d40c6cb3cp-3, 0x1.f4034b145c3c8p-1},
      {-0x1p+1, -0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
      {-0x1.4p+2, 0x1.eaf81f5e09933p-1, 0x1.22785706b4ad9p-2},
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
    expect_results(c.x, c.sine, c.cosine, false);
  }
}

// The fast path's estimates, bit for bit, where its evaluation changes
// course: at zero, on the table's first row (t = 0, where d is the whole
// argument), and either side of 1.5, 1.65 and 3, where the arguments taken
// without reduction end or start again (the cosine up to 1.5 and from 1.65
// to 3, the sine up to 3). They decide when the accurate path runs, and so
// hold every platform to the same choices; sine_cosine_mpfr_test checks that
// estimates lie within their bounds. An estimate is a value: of either zero
// it is +0.
TEST(SineCosine, FastPathEstimatesAtTheEdgesOfItsEvaluation) {
  struct Estimate {
    const char* function;
    double x;
    BoundedSum expected;
  };
  const Estimate cases[] = {
      {"sine", 0.0, {0.0, 0.0, 0.0}},
      {"sine", -0.0, {0.0, 0.0, 0.0}},
      {"cosine", 0.0, {1.0, 0.0, 0x1.bp-73}},
      {"cosine", -0.0, {1.0, 0.0, 0x1.bp-73}},
      {"sine", 0x1.ba8bd65bc0d89p-15, {0x1.ba8bd6p-15, 0x1.613cb6d971234p-41, 0x1.ba8d908bd6p-86}},
      {"sine", -0x1.ba8bd65bc0d89p-15, {-0x1.ba8bd6p-15, -0x1.613cb6d971234p-41, 0x1.ba8d908bd6p-86}},
      {"cosine", 0x1.ba8bd65bc0d89p-15, {0x1p+0, -0x1.7e83964a2b7dbp-30, 0x1.bp-73}},
      {"sine", 0x1.7ffffffffffffp+0, {0x1.feb7a98p-1, 0x1.9636c55d1b36bp-28, 0x1.feb9a837a98p-72}},
      {"sine", 0x1.8p+0, {0x1.feb7a98p-1, 0x1.9636c56f370cp-28, 0x1.feb9a837a98p-72}},
      {"sine", -0x1.8p+0, {-0x1.feb7a98p-1, -0x1.9636c56f370cp-28, 0x1.feb9a837a98p-72}},
      {"sine", 0x1.8000000000001p+0, {0x1.feb7a98p-1, 0x1.9636c58152e15p-28, 0x1.feb9a837a98p-72}},
      {"cosine", 0x1.7ffffffffffffp+0, {0x1.21bd55000001p-4, -0x1.d032c6327e6c8p-35, 0x1.e8ef7f700001bp-77}},
      {"cosine", 0x1.8p+0, {0x1.21bd55p-4, -0x1.d032c5e068d93p-35, 0x1.e8ef7f7p-77}},
      {"cosine", -0x1.8p+0, {0x1.21bd55p-4, -0x1.d032c5e068d93p-35, 0x1.e8ef7f7p-77}},
      {"cosine", 0x1.8000000000001p+0, {0x1.21bd575a5d908p-4, -0x1.2efefb858e534p-27, 0x1.21be7917b4eaep-75}},
      {"cosine", 0x1.a666666666665p+0, {-0x1.441443eca7c97p-4, 0x1.df05ab6f7753dp-33, 0x1.44158800ebb61p-75}},
      {"cosine", 0x1.a666666666666p+0, {-0x1.441445601984ep-4, 0x1.8269e7cc492ebp-28, 0x1.11711a8915882p-76}},
      {"cosine", -0x1.a666666666666p+0, {-0x1.441445601984ep-4, 0x1.8269e7cc492ebp-28, 0x1.11711a8915882p-76}},
      {"cosine", 0x1.a666666666667p+0, {-0x1.441445601984ep-4, 0x1.8269e6cd16a2ep-28, 0x1.11711a8915882p-76}},
      {"sine", 0x1.7ffffffffffffp+1, {0x1.210387000001p-3, -0x1.2495526cf08fap-30, 0x1.2104a8038701p-74}},
      {"sine", 0x1.8p+1, {0x1.210387p-3, -0x1.2495525871bf4p-30, 0x1.2104a80387p-74}},
      {"sine", -0x1.8p+1, {-0x1.210387p-3, 0x1.2495525871bf4p-30, 0x1.2104a80387p-74}},
      {"sine", 0x1.8000000000001p+1, {0x1.210386bbf10d9p-3, 0x1.f7c472781a223p-31, 0x1.2104a7bf77c98p-74}},
      {"cosine", 0x1.7ffffffffffffp+1, {-0x1.fae04bfffffffp-1, 0x1.7a1a2d2f85c47p-29, 0x1.abad401ffffffp-73}},
      {"cosine", 0x1.8p+1, {-0x1.fae04cp-1, 0x1.7a1a2d9f0401p-29, 0x1.abad402p-73}},
      {"cosine", 0x1.8000000000001p+1, {-0x1.fae04bb028ce2p-1, -0x1.c1ac7878bee14p-28, 0x1.abad3fdca26dfp-73}},
  };
  for (const Estimate& c : cases) {
    const BoundedSum got = std::string(c.function) == "sine" ? fast_sine(c.x) : fast_cosine(c.x);
    const double parts[][2] = {{got.hi, c.expected.hi}, {got.lo, c.expected.lo}, {got.bound, c.expected.bound}};
    const char* const names[] = {"hi", "lo", "bound"};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
      EXPECT_EQ(bit_cast<std::uint64_t>(parts[i][0]), bit_cast<std::uint64_t>(parts[i][1]))
          << "the fast " << c.function << "(" << describe(c.x) << "): " << names[i] << " " << describe(parts[i][0])
          << ", expected " << describe(parts[i][1]);
    }
  }
}

#include "hard_case_results.inc"

// Within about 2^-27 units of a midpoint: the fast path must leave each to
// the accurate path.
TEST(SineCosine, RoundTheValuesClosestToMidpointsCorrectly) {
  for (const HardSineCosine& c : sine_cosine_hard_results) {
    expect_results(c.x, c.sine, c.cosine, true);
    const BoundedSum fast = std::string(c.function) == "sine" ? fast_sine(c.x) : fast_cosine(c.x);
    EXPECT_FALSE(decides_rounding(fast)) << "the fast " << c.function << " decides " << describe(c.x);
  }
}

// Where the reduction cancels the most bits; the sine is odd, the cosine
// even.
TEST(SineCosine, ReduceTheArgumentsClosestToMultiplesOfHalfPiExactly) {
  for (const SineCosineOf& c : half_pi_results) {
    expect_results(c.x, c.sine, c.cosine, true);
    expect_results(-c.x, -c.sine, c.cosine, true);
  }
}

}  // namespace
}  // namespace coilcalc::elementary
