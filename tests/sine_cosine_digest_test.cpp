// The sine's and cosine's results, alone and as a pair, are the correctly
// rounded ones, which every platform must give bit for bit: the digest of
// over seven million of them, of 1.8 million arguments (support/digests.h),
// is the constant that sine_cosine_mpfr_test proves to be MPFR's on the
// build machine. This needs no MPFR, so it holds every build to the same
// bits.

#include <gtest/gtest.h>

#include "digests.h"
#include "elementary/sine_cosine.h"

namespace coilcalc::elementary {
namespace {

#include "sine_cosine_half_pi_cases.inc"

TEST(SineCosineDigest, IsTheDigestOfTheCorrectlyRoundedResults) {
  testing::ResultDigest digest;
  testing::for_each_sine_cosine_digest_argument(half_pi_cases, [&digest](double x, bool accurate_too) {
    const SineCosine pair = sine_cosine(x);
    digest.add(sine(x));
    digest.add(cosine(x));
    digest.add(pair.sine);
    digest.add(pair.cosine);
    if (accurate_too) {
      digest.add(accurate_sine(x));
      digest.add(accurate_cosine(x));
    }
  });
  EXPECT_EQ(digest.value(), testing::sine_cosine_digest) << std::hex << digest.value();
}

}  // namespace
}  // namespace coilcalc::elementary
