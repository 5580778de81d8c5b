// The arctangent's results are the correctly rounded ones, which every
// platform must give bit for bit: a digest of two million of them (random
// bits, and random arguments between 2^-27 and 2^54, the slow path on some)
// is a constant. This needs no MPFR, so it also guards a machine without it
// and any build whose results could drift (other compilers, other targets).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "elementary/arctangent.h"

namespace coilcalc {
namespace {

TEST(ArctangentDigest, IsTheDigestOfTheCorrectlyRoundedResults) {
  std::uint64_t state = 88172645463325252ULL;     // xorshift64
  std::uint64_t digest = 1469598103934665603ULL;  // FNV-1a over the results' bits
  const auto add = [&digest](double result) {
    digest = (digest ^ std::bit_cast<std::uint64_t>(result)) * 1099511628211ULL;
  };
  for (long i = 0; i < 2'000'000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double x = std::bit_cast<double>(state);
    if (i % 2 != 0) {
      // The same sign and significand with an exponent in [-27, 53].
      const std::uint64_t exponent = 1023 - 27 + (state >> 11) % 81;
      x = std::bit_cast<double>((state & 0x800f'ffff'ffff'ffffULL) | (exponent << 52));
    }
    add(elementary::arctangent(x));
    if (i < 3000 && i % 2 != 0) {
      add(elementary::arctangent_parts::exact(x));
    }
  }
  EXPECT_EQ(digest, 0x341b'160b'70ed'fb74ULL) << std::hex << digest;
}

}  // namespace
}  // namespace coilcalc
