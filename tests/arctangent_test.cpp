// The arctangent against MPFR's correctly rounded atan: every result must be
// the same binary64, sign and NaN bits included. Random arguments over every
// binade and over the magnitudes the program divides out, the neighbours of
// the table's breakpoints and band limits, and the edges; the results stored
// for the arguments found closest to a midpoint and the digest that every
// platform is held to; the fast path's error against its proven bound; the
// accurate path on its own; and how rarely the accurate path runs.

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "argument_counts.h"
#include "circuit.h"
#include "digests.h"
#include "elementary/arctangent.h"
#include "mpfr_reference.h"

namespace coilcalc {
namespace {

using elementary::accurate_arctangent;
using elementary::arctangent;
using elementary::arctangent_largest_reduced;
using elementary::arctangent_relative_error_bound;
using elementary::arctangent_smallest_reduced;
using elementary::fast_arctangent;

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// The tallies of one run of arguments against MPFR.
struct Tally {
  long arguments = 0;
  long mismatches = 0;
  long reduced = 0;   // arguments between smallest_reduced and largest_reduced
  long accurate = 0;  // of those, the ones the fast path left undecided
};

// Compares arctangent with MPFR on `count` arguments from `next`, reporting
// the first few mismatches.
Tally compare(long count, const std::function<double()>& next) {
  Tally tally;
  for (long i = 0; i < count; ++i) {
    const double x = next();
    const double expected = std::isnan(x) ? x : testing::mpfr_arctangent(x);  // a NaN passes on
    const double actual = arctangent(x);
    ++tally.arguments;
    if (bits_of(actual) != bits_of(expected)) {
      if (++tally.mismatches <= 10) {
        ADD_FAILURE() << std::hexfloat << "atan " << x << ": " << actual << ", MPFR " << expected;
      }
    }
    const double magnitude = std::fabs(x);
    if (magnitude >= arctangent_smallest_reduced && magnitude <= arctangent_largest_reduced) {
      ++tally.reduced;
      tally.accurate += elementary::decides_rounding(fast_arctangent(x)) ? 0 : 1;
    }
  }
  return tally;
}

// The accurate path runs for fewer than 1 in 100,000 of the arguments that the
// fast path reduces.
void expect_accurate_path_rare(const Tally& tally) {
  std::printf("accurate path: %ld of %ld arguments reduced (%ld in all)\n", tally.accurate, tally.reduced,
              tally.arguments);
  EXPECT_LT(tally.accurate * 100'000, tally.reduced);
}

// A double from 64 random bits: every binade, subnormals, infinities and NaNs
// alike (NaNs are compared by their bits too).
double from_random_bits(std::mt19937_64& random) { return std::bit_cast<double>(random()); }

// A magnitude with a uniformly random binary exponent in [low, high).
double log_uniform(std::mt19937_64& random, double low, double high) {
  return std::exp2(std::uniform_real_distribution<double>(low, high)(random));
}

double random_sign(std::mt19937_64& random, double x) { return (random() & 1) != 0 ? -x : x; }

// x and the `steps` - 1 doubles on either side of it.
void add_neighbours(std::vector<double>& arguments, double x, int steps) {
  double below = x;
  double above = x;
  for (int i = 0; i < steps; ++i) {
    arguments.push_back(below);
    arguments.push_back(above);
    below = std::nextafter(below, 0.0);
    above = std::nextafter(above, std::numeric_limits<double>::infinity());
  }
}

TEST(Arctangent, EdgeArgumentsKeepTheirRules) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  constexpr double half_pi = 0x1.921fb54442d18p+0;  // pi/2 rounded to nearest
  struct Case {
    std::uint64_t argument;
    std::uint64_t result;
  };
  const Case cases[] = {
      {bits_of(0.0), bits_of(0.0)},
      {bits_of(-0.0), bits_of(-0.0)},
      {bits_of(infinity), bits_of(half_pi)},
      {bits_of(-infinity), bits_of(-half_pi)},
      // NaNs pass on with their bits: quiet, signalling, negative, payloads.
      {0x7ff8'0000'0000'0000, 0x7ff8'0000'0000'0000},
      {0xfff8'0000'0000'0000, 0xfff8'0000'0000'0000},
      {0x7ff0'0000'0000'0001, 0x7ff0'0000'0000'0001},
      {0xfff4'0000'dead'beef, 0xfff4'0000'dead'beef},
      {0x7fff'ffff'ffff'ffff, 0x7fff'ffff'ffff'ffff},
  };
  for (const Case& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const double result = arctangent(std::bit_cast<double>(c.argument));
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << std::hex << c.argument;
    EXPECT_EQ(bits_of(result), c.result) << std::hex << c.argument;
  }
}

TEST(Arctangent, MatchesMpfrAtTheEdgesOfEveryRange) {
  constexpr double largest = std::numeric_limits<double>::max();
  constexpr double smallest_normal = std::numeric_limits<double>::min();
  constexpr double smallest_subnormal = std::numeric_limits<double>::denorm_min();
  std::vector<double> arguments = {smallest_subnormal,
                                   3 * smallest_subnormal,
                                   smallest_normal - smallest_subnormal,
                                   smallest_normal,
                                   1e-300,
                                   1e-20,
                                   largest,
                                   1e300,
                                   1e20,
                                   1.0,
                                   0.4,
                                   2.5};
  // Both sides of every limit between the ways of computing.
  // 2^-13 ends the tiny band, 2048 the last reciprocal breakpoint but 0.
  for (const double limit : {arctangent_smallest_reduced, arctangent_largest_reduced, 0x1p-13, 0.125, 1.0, 2048.0}) {
    add_neighbours(arguments, limit, 4);
  }
  // The quotients of the worked example, R1 10, R2 450, 100 V, 1 A, 60 degrees,
  // and of one with R1 1e28 at 647.7 degrees.
  for (const CircuitInputs& in :
       {CircuitInputs{10, 450, 0, 100, 1, 60}, CircuitInputs{1e28, 450, 0, 100, 3.16119, 647.7018707454843}}) {
    CircuitInputs with_pi = in;
    with_pi.p = compute_pi();
    const CircuitResults r = compute(with_pi).results;
    arguments.push_back(r.ir / r.ia);
    arguments.push_back(r.Usr / r.Usa);
  }
  for (const double x : arguments) {
    for (const double signed_x : {x, -x}) {
      std::feclearexcept(FE_ALL_EXCEPT);
      const double result = arctangent(signed_x);
      EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << std::hexfloat << signed_x;
      EXPECT_EQ(bits_of(result), bits_of(testing::mpfr_arctangent(signed_x))) << std::hexfloat << signed_x;
    }
  }
}

// The breakpoints c = k / 4096 below 1/8 and k / 1024 below 1, and 1 / c
// where the reciprocal is reduced, with the arguments a few steps around
// them and halfway between two of them, where the reduced argument is
// largest.
std::vector<double> around_breakpoints() {
  std::vector<double> centres;
  for (int k = 1; k <= 1024; ++k) {
    if (k <= 512) {
      centres.push_back(k / 4096.0);
      centres.push_back((k - 0.5) / 4096.0);
    }
    centres.push_back(k / 1024.0);
    centres.push_back((k - 0.5) / 1024.0);
    centres.push_back(1024.0 / k);
    centres.push_back(1024.0 / (k - 0.5));
  }
  std::vector<double> arguments;
  for (const double centre : centres) {
    add_neighbours(arguments, centre, 3);
  }
  return arguments;
}

TEST(Arctangent, MatchesMpfrAroundTheBreakpoints) {
  const std::vector<double> arguments = around_breakpoints();
  std::size_t i = 0;
  const Tally tally = compare(static_cast<long>(arguments.size()), [&] { return arguments[i++]; });
  EXPECT_EQ(tally.mismatches, 0);
}

// The random runs: about ten million arguments in all on the build machine
// (support/argument_counts.h), in tests of their own so that they run side
// by side.
TEST(Arctangent, MatchesMpfrOnRandomBitsOfEveryBinade) {
  std::mt19937_64 random(1);
  const Tally tally = compare(testing::random_arguments(2'000'000), [&] { return from_random_bits(random); });
  EXPECT_EQ(tally.mismatches, 0) << "of " << tally.arguments;
}

TEST(Arctangent, MatchesMpfrBetweenTinyAndHugeAndTakesTheAccuratePathRarely) {
  std::mt19937_64 random(2);
  const Tally tally =
      compare(testing::random_arguments(3'000'000), [&] { return random_sign(random, log_uniform(random, -27, 53)); });
  EXPECT_EQ(tally.mismatches, 0) << "of " << tally.arguments;
  expect_accurate_path_rare(tally);
}

TEST(Arctangent, MatchesMpfrOnQuotientsOfComponentsOfAnySize) {
  std::mt19937_64 random(3);
  const Tally tally = compare(testing::random_arguments(3'000'000), [&] {
    const double along = random_sign(random, log_uniform(random, -70, 70));
    const double across = random_sign(random, log_uniform(random, -70, 70));
    return along / across;
  });
  EXPECT_EQ(tally.mismatches, 0) << "of " << tally.arguments;
  expect_accurate_path_rare(tally);
}

TEST(Arctangent, MatchesMpfrAroundOne) {
  std::mt19937_64 random(4);
  std::uniform_real_distribution<double> near_one(-4, 4);
  const Tally tally = compare(testing::random_arguments(2'000'000), [&] { return near_one(random); });
  EXPECT_EQ(tally.mismatches, 0) << "of " << tally.arguments;
  expect_accurate_path_rare(tally);
}

// The arguments found closest to a midpoint (tools/search_arctangent_hard_cases).
struct HardCase {
  double argument;
  double distance;  // from the midpoint, in units of the spacing there
};
constexpr HardCase hard_cases[] = {
#include "arctangent_hard_cases.inc"
};

#include "hard_case_results.inc"

// The results stored beside the hard cases, which
// arctangent_hard_cases_test holds every platform to: MPFR's, row by row for
// the arguments of the table.
TEST(Arctangent, StoredResultsOfTheHardCasesAreMpfrs) {
  ASSERT_EQ(std::size(arctangent_hard_results), std::size(hard_cases));
  for (std::size_t i = 0; i < std::size(hard_cases); ++i) {
    const ArctangentOf& stored = arctangent_hard_results[i];
    EXPECT_EQ(bits_of(stored.x), bits_of(hard_cases[i].argument));
    EXPECT_EQ(bits_of(stored.arctangent), bits_of(testing::mpfr_arctangent(stored.x))) << std::hexfloat << stored.x;
  }
}

// The digest that arctangent_digest_test holds every platform to is the one
// of MPFR's values (a NaN passes on): proven on the build machine, and not
// again under an emulator, where the digest test holds the results to it.
#if !defined(COILCALC_EMULATED)
TEST(Arctangent, TheDigestIsOfMpfrsResults) {
  testing::ResultDigest digest;
  testing::for_each_arctangent_digest_argument([&digest](double x, bool accurate_too) {
    const double expected = std::isnan(x) ? x : testing::mpfr_arctangent(x);
    digest.add(expected);
    if (accurate_too) {
      digest.add(expected);
    }
  });
  EXPECT_EQ(digest.value(), testing::arctangent_digest) << std::hex << digest.value();
}
#endif

TEST(ArctangentAccuratePath, MatchesMpfrOnItsOwn) {
  std::mt19937_64 random(5);
  std::vector<double> arguments = {arctangent_smallest_reduced, arctangent_largest_reduced, 1.0, 0.4, 2.5,
                                   std::nextafter(0.4, 1.0),    std::nextafter(2.5, 0.0)};
  for (int i = 0; i < 20'000; ++i) {
    arguments.push_back(random_sign(random, log_uniform(random, -27, 53)));
  }
  for (const double x : arguments) {
    EXPECT_EQ(bits_of(accurate_arctangent(x)), bits_of(testing::mpfr_arctangent(x))) << std::hexfloat << x;
  }
}

// From 96 bits the error bound leaves the rounding open for many arguments,
// so the precision rises, once or more: an error bound that claims too
// little shows here as a wrong result. The hard cases, and random arguments
// both where the result has all of its 96 bits and where it has fewer.
TEST(ArctangentAccuratePath, MatchesMpfrWhenItStartsTooShort) {
  std::mt19937_64 random(7);
  struct Range {
    double low_exponent;
    double high_exponent;
  };
  for (const Range range : {Range{-10, 53}, Range{-27, -10}}) {
    std::vector<double> arguments;
    for (const HardCase& c : hard_cases) {
      if (std::fabs(c.argument) >= std::exp2(range.low_exponent) &&
          std::fabs(c.argument) < std::exp2(range.high_exponent)) {
        arguments.push_back(c.argument);
      }
    }
    for (int i = 0; i < 5'000; ++i) {
      arguments.push_back(random_sign(random, log_uniform(random, range.low_exponent, range.high_exponent)));
    }
    for (const double x : arguments) {
      EXPECT_EQ(bits_of(elementary::accurate_arctangent_from_short(x)), bits_of(testing::mpfr_arctangent(x)))
          << std::hexfloat << x;
    }
  }
}

// |hi + lo - atan x| / atan x from 256 bits of atan x.
double relative_error(double magnitude) {
  const elementary::BoundedSum estimate = fast_arctangent(magnitude);
  mpfr_t exact;
  mpfr_t error;
  mpfr_inits2(256, exact, error, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(exact, magnitude, MPFR_RNDN);
  mpfr_atan(exact, exact, MPFR_RNDN);
  mpfr_set_d(error, estimate.hi, MPFR_RNDN);
  mpfr_add_d(error, error, estimate.lo, MPFR_RNDN);
  mpfr_sub(error, error, exact, MPFR_RNDN);
  mpfr_div(error, error, exact, MPFR_RNDN);
  const double result = std::fabs(mpfr_get_d(error, MPFR_RNDN));
  mpfr_clears(exact, error, static_cast<mpfr_ptr>(nullptr));
  return result;
}

TEST(ArctangentFastPath, StaysWithinItsProvenErrorBound) {
  std::vector<double> arguments = around_breakpoints();
  std::mt19937_64 random(6);
  for (long i = 0; i < testing::random_arguments(300'000); ++i) {
    arguments.push_back(log_uniform(random, -27, 53));
  }
  double largest = 0;
  double worst = 0;
  for (const double x : arguments) {
    const double error = relative_error(x);
    if (error > largest) {
      largest = error;
      worst = x;
    }
  }
  std::printf("largest relative error 2^%.2f at %a, bound 2^%.2f\n", std::log2(largest), worst,
              std::log2(arctangent_relative_error_bound));
  EXPECT_LE(largest, arctangent_relative_error_bound) << std::hexfloat << worst;
}

}  // namespace
}  // namespace coilcalc
