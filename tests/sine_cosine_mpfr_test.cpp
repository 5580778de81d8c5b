// The sine and cosine, alone and as a pair, against MPFR's correctly rounded
// ones (53 bits, to nearest): random arguments over every range the program
// and the two evaluation paths see, arguments next to multiples of pi/2, the edges of
// each path, and the results stored for the hardest arguments and the digest
// that every platform is held to. Zero mismatches, the fast path within its
// error bound, and the accurate path rare.

#include <mpfr.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "argument_counts.h"
#include "circuit.h"
#include "digests.h"
#include "elementary/sine_cosine.h"
#include "numbers/conversion.h"

namespace coilcalc::elementary {
namespace {

#include "sine_cosine_half_pi_cases.inc"

struct HardCase {
  const char* function;
  double x;
};
#include "sine_cosine_hard_cases.inc"

// The results stored for both tables.
#include "hard_case_results.inc"

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Function {
  std::string name;
  double (*ours)(double);
  BoundedSum (*fast)(double);
  double (*accurate)(double);
  MpfrFunction mpfr;
  double fast_from;  // the fast path's domain starts here
};

const Function functions[] = {
    {"sine", sine, fast_sine, accurate_sine, mpfr_sin, 0x1p-26},
    {"cosine", cosine, fast_cosine, accurate_cosine, mpfr_cos, 0x1p-27},
};

std::string describe(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.17g)", x, x);
  return text;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// MPFR's values: correctly rounded at 53 bits, and the exact value at 256
// bits for the fast path's error.
class Mpfr {
 public:
  Mpfr() {
    mpfr_init2(argument_, 53);
    mpfr_init2(rounded_, 53);
    mpfr_init2(exact_, 256);
    mpfr_init2(sum_, 256);
  }
  ~Mpfr() { mpfr_clears(argument_, rounded_, exact_, sum_, static_cast<mpfr_ptr>(nullptr)); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;

  double rounded(const Function& f, double x) {
    mpfr_set_d(argument_, x, MPFR_RNDN);
    f.mpfr(rounded_, argument_, MPFR_RNDN);
    return mpfr_get_d(rounded_, MPFR_RNDN);
  }

  // |hi + lo - f(x)|, rounded up.
  double fast_error(const Function& f, double x, const BoundedSum& sum) {
    mpfr_set_d(argument_, x, MPFR_RNDN);
    f.mpfr(exact_, argument_, MPFR_RNDN);
    mpfr_set_d(sum_, sum.hi, MPFR_RNDN);
    mpfr_add_d(sum_, sum_, sum.lo, MPFR_RNDN);  // exact at 256 bits
    mpfr_sub(sum_, sum_, exact_, MPFR_RNDN);
    return std::fabs(mpfr_get_d(sum_, MPFR_RNDU));
  }

 private:
  mpfr_t argument_;
  mpfr_t rounded_;
  mpfr_t exact_;
  mpfr_t sum_;
};

class SineCosineMpfr : public ::testing::Test {
 protected:
  // Both functions at x, alone and as a pair: each result matches MPFR bit
  // for bit.
  void expect_matches(double x) {
    const SineCosine pair = sine_cosine(x);
    const double from_pair[] = {pair.sine, pair.cosine};
    for (std::size_t i = 0; i < std::size(functions); ++i) {
      const Function& f = functions[i];
      const double expected = mpfr_.rounded(f, x);
      expect_same(f.name, x, f.ours(x), expected);
      expect_same(f.name + " of the pair", x, from_pair[i], expected);
    }
  }

  void expect_same(const std::string& name, double x, double got, double expected) {
    if (bits(got) != bits(expected)) {
      ++mismatches_;
      ADD_FAILURE() << name << "(" << describe(x) << ") = " << describe(got) << ", MPFR " << describe(expected);
    }
  }

  Mpfr mpfr_;
  long mismatches_ = 0;
};

// Draws arguments of one kind.
struct Range {
  std::string name;
  long count;
  std::function<double(std::mt19937_64&)> draw;
};

void PrintTo(const Range& range, std::ostream* out) { *out << range.name; }

double uniform(std::mt19937_64& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// An angle in degrees as the program reads it (up to three decimals), into
// radians as the computation turns it: (90 - angle) p / 180.
double degrees_argument(std::mt19937_64& random, double largest) {
  const int decimals = static_cast<int>(random() % 4);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, uniform(random, -largest, largest));
  static const double p = compute_pi();
  return (90 - convert_decimal(text).value) * p / 180;
}

const std::vector<Range>& ranges() {
  static const std::vector<Range> all = {
      {"DegreesAsTheProgramTurnsThem", testing::random_arguments(2'000'000),
       [](std::mt19937_64& r) { return degrees_argument(r, 400); }},
      {"LargeDegrees", testing::random_arguments(1'000'000),
       [](std::mt19937_64& r) { return degrees_argument(r, 1e9); }},
      {"HalfTurn", testing::random_arguments(2'000'000),
       [](std::mt19937_64& r) { return uniform(r, -std::numbers::pi / 2, std::numbers::pi / 2); }},
      // Where the sine, and the cosine but near its zero, are taken without
      // reduction, and a little beyond.
      {"UpToThree", testing::random_arguments(2'000'000), [](std::mt19937_64& r) { return uniform(r, -3.1, 3.1); }},
      // Every binade the fast path works in, with random signs and bits.
      {"EveryBinade", testing::random_arguments(3'000'000),
       [](std::mt19937_64& r) {
         const double m = uniform(r, 1, 2);
         const double x = std::ldexp(m, static_cast<int>(r() % 80) - 27);
         return (r() & 1) != 0 ? -x : x;
       }},
      // Uniform bit patterns below 2^53: mostly tiny and subnormal values.
      {"RandomBits", testing::random_arguments(2'000'000),
       [](std::mt19937_64& r) {
         const double x = std::bit_cast<double>(r() % bits(0x1p53));
         return (r() & 1) != 0 ? -x : x;
       }},
  };
  return all;
}

class RandomArguments : public SineCosineMpfr, public ::testing::WithParamInterface<Range> {};

// Every 16th argument also checks the fast path's bound against the exact
// value; every call on the fast path's domain counts whether the accurate path
// would run.
TEST_P(RandomArguments, MatchMpfrAndStayOnTheFastPath) {
  const Range& range = GetParam();
  std::mt19937_64 random(std::hash<std::string>{}(range.name));
  long fast_calls = 0;
  long accurate_calls = 0;
  for (long i = 0; i < range.count; ++i) {
    const double x = range.draw(random);
    expect_matches(x);
    for (const Function& f : functions) {
      if (std::fabs(x) < f.fast_from) {
        continue;
      }
      const BoundedSum sum = f.fast(x);
      ++fast_calls;
      accurate_calls += decides_rounding(sum) ? 0 : 1;
      if (i % 16 == 0) {
        const double error = mpfr_.fast_error(f, x, sum);
        EXPECT_LE(error, sum.bound) << f.name << "(" << describe(x) << ")";
      }
    }
    ASSERT_LT(mismatches_, 10);
  }
  std::printf("%s: %ld arguments, %ld fast evaluations, %ld need the accurate path\n", range.name.c_str(), range.count,
              fast_calls, accurate_calls);
  EXPECT_LT(accurate_calls * 100'000, fast_calls) << accurate_calls << " accurate of " << fast_calls;
}

INSTANTIATE_TEST_SUITE_P(SineCosine, RandomArguments, ::testing::ValuesIn(ranges()),
                         [](const ::testing::TestParamInfo<Range>& param) { return param.param.name; });

// The closest binary64 numbers to multiples of pi/2 in every binade, where
// the reduction cancels the most bits, their neighbours, and the nearest
// binary64 to k pi/2 for random k up to 2^52.
TEST_F(SineCosineMpfr, ArgumentsNextToMultiplesOfHalfPi) {
  for (const HalfPiCase& c : half_pi_cases) {
    double x = c.x;
    for (int step = 0; step < 3; ++step) {
      x = std::nextafter(x, 0.0);
    }
    for (int step = 0; step < 7; ++step, x = std::nextafter(x, 1e300)) {
      expect_matches(x);
      expect_matches(-x);
    }
  }
  mpfr_t k_half_pi;
  mpfr_init2(k_half_pi, 256);
  std::mt19937_64 random(2);
  for (long i = 0; i < testing::random_arguments(100'000); ++i) {
    const auto k = static_cast<unsigned long>(std::exp2(uniform(random, 0, 52.6)));
    mpfr_const_pi(k_half_pi, MPFR_RNDN);
    mpfr_mul_ui(k_half_pi, k_half_pi, k, MPFR_RNDN);
    mpfr_div_2ui(k_half_pi, k_half_pi, 1, MPFR_RNDN);
    const double x = mpfr_get_d(k_half_pi, MPFR_RNDN);
    if (x < 0x1p53) {
      expect_matches(x);
      expect_matches(std::nextafter(x, 0.0));
    }
  }
  mpfr_clear(k_half_pi);
}

// Zeros, subnormals, the edges of the tiny rules, of the table, of the
// Cody-Waite range, and the largest values below 2^53.
TEST_F(SineCosineMpfr, EdgesOfEachPath) {
  const double subnormal = std::numeric_limits<double>::denorm_min();
  std::vector<double> edges = {0.0,
                               subnormal,
                               std::numeric_limits<double>::min() - subnormal,
                               std::numeric_limits<double>::min(),
                               0x1p-27,
                               0x1p-26,
                               0x1p-11,
                               0x1p-10,
                               std::numbers::pi / 4,
                               1.5,
                               std::numbers::pi / 2,
                               0x1p16,
                               0x1p52,
                               0x1p53 - 1,
                               0x1p53 - 2,
                               0x1.fffffffffffffp52 - 0x1p20};
  for (const double edge : edges) {
    double x = edge;
    for (int step = 0; step < 4 && x > 0; ++step) {
      x = std::nextafter(x, 0.0);
    }
    for (int step = 0; step < 9 && x < 0x1p53; ++step, x = std::nextafter(x, 1e300)) {
      expect_matches(x);
      expect_matches(-x);
    }
  }
  EXPECT_EQ(bits(sine(-0.0)), bits(-0.0));
  EXPECT_EQ(bits(sine(0.0)), bits(0.0));
  EXPECT_EQ(cosine(-0.0), 1.0);
  EXPECT_EQ(bits(sine(-subnormal)), bits(-subnormal));
  EXPECT_EQ(bits(sine_cosine(-0.0).sine), bits(-0.0));
  EXPECT_EQ(sine_cosine(-0.0).cosine, 1.0);
  EXPECT_EQ(bits(sine_cosine(-subnormal).sine), bits(-subnormal));
}

// The results stored beside the arguments whose value lies within about
// 2^-27 units of a midpoint (found with tools/search_sine_cosine_hard_cases.cpp)
// and beside those closest to a multiple of pi/2, which sine_cosine_test
// holds every platform to: MPFR's, row by row for the arguments of the
// tables.
TEST_F(SineCosineMpfr, StoredResultsOfTheHardCasesAreMpfrs) {
  ASSERT_EQ(std::size(sine_cosine_hard_results), std::size(hard_cases));
  for (std::size_t i = 0; i < std::size(hard_cases); ++i) {
    const HardSineCosine& stored = sine_cosine_hard_results[i];
    EXPECT_EQ(std::string(stored.function), hard_cases[i].function);
    EXPECT_EQ(bits(stored.x), bits(hard_cases[i].x));
    expect_same("the stored sine", stored.x, stored.sine, mpfr_.rounded(functions[0], stored.x));
    expect_same("the stored cosine", stored.x, stored.cosine, mpfr_.rounded(functions[1], stored.x));
  }
  ASSERT_EQ(std::size(half_pi_results), std::size(half_pi_cases));
  for (std::size_t i = 0; i < std::size(half_pi_cases); ++i) {
    const SineCosineOf& stored = half_pi_results[i];
    EXPECT_EQ(bits(stored.x), bits(half_pi_cases[i].x));
    expect_same("the stored sine", stored.x, stored.sine, mpfr_.rounded(functions[0], stored.x));
    expect_same("the stored cosine", stored.x, stored.cosine, mpfr_.rounded(functions[1], stored.x));
  }
}

// The digest that sine_cosine_digest_test holds every platform to is the
// one of MPFR's values, for the functions alone, the pair and the accurate paths:
// proven on the build machine, and not again under an emulator, where the
// digest test holds the results to it.
#if !defined(COILCALC_EMULATED)
TEST_F(SineCosineMpfr, TheDigestIsOfMpfrsResults) {
  testing::ResultDigest digest;
  testing::for_each_sine_cosine_digest_argument(half_pi_cases, [&](double x, bool accurate_too) {
    const double sine_x = mpfr_.rounded(functions[0], x);
    const double cosine_x = mpfr_.rounded(functions[1], x);
    for (int times = accurate_too ? 3 : 2; times > 0; --times) {
      digest.add(sine_x);
      digest.add(cosine_x);
    }
  });
  EXPECT_EQ(digest.value(), testing::sine_cosine_digest) << std::hex << digest.value();
}
#endif

// The accurate path on its own, over every binade.
TEST_F(SineCosineMpfr, AccuratePathMatchesMpfr) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 20'000; ++i) {
    const double x = std::ldexp(uniform(random, 1, 2), static_cast<int>(random() % 80) - 26);
    for (const Function& f : functions) {
      const double expected = mpfr_.rounded(f, x);
      ASSERT_EQ(bits(f.accurate(x)), bits(expected)) << "accurate " << f.name << "(" << describe(x) << ")";
    }
  }
}

}  // namespace
}  // namespace coilcalc::elementary
