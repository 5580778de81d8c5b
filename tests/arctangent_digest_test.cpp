// The arctangent's results are the correctly rounded ones, which every
// platform must give bit for bit: the digest of two million of them
// (support/digests.h) is the constant that arctangent_test proves to be
// MPFR's on the build machine. This needs no MPFR, so it holds every build
// to the same bits: other targets, other compilers, a machine without MPFR.

#include <gtest/gtest.h>

#include "digests.h"
#include "elementary/arctangent.h"

namespace coilcalc {
namespace {

TEST(ArctangentDigest, IsTheDigestOfTheCorrectlyRoundedResults) {
  testing::ResultDigest digest;
  testing::for_each_arctangent_digest_argument([&digest](double x, bool accurate_too) {
    digest.add(elementary::arctangent(x));
    if (accurate_too) {
      digest.add(elementary::accurate_arctangent(x));
    }
  });
  EXPECT_EQ(digest.value(), testing::arctangent_digest) << std::hex << digest.value();
}

}  // namespace
}  // namespace coilcalc
