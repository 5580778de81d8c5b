// The sine and cosine against MPFR's correctly rounded ones (53 bits, to
// nearest): random arguments over every range the program and the two
// evaluation paths see, arguments next to multiples of pi/2, the edges of
// each path, and arguments whose value lies closest to a midpoint. Zero
// mismatches, the fast path within its error bound, and the slow path rare.

#include <mpfr.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "circuit.h"
#include "numbers/conversion.h"
#include "elementary/sine_cosine.h"

namespace coilcalc::elementary {
namespace {

#include "sine_cosine_half_pi_cases.inc"

struct HardCase {
  const char* function;
  double x;
};
#include "sine_cosine_hard_cases.inc"

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Function {
  std::string name;
  double (*ours)(double);
  FastSum (*fast)(double);
  double (*slow)(double);
  MpfrFunction mpfr;
  double fast_from;  // the fast path's domain starts here
};

const Function functions[] = {
    {"sine", sine, fast_sine, slow_sine, mpfr_sin, 0x1p-26},
    {"cosine", cosine, fast_cosine, slow_cosine, mpfr_cos, 0x1p-27},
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
  double fast_error(const Function& f, double x, const FastSum& sum) {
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
  // Both functions at x: the result matches MPFR bit for bit.
  void expect_matches(double x) {
    for (const Function& f : functions) {
      const double expected = mpfr_.rounded(f, x);
      const double got = f.ours(x);
      if (bits(got) != bits(expected)) {
        ++mismatches_;
        ADD_FAILURE() << f.name << "(" << describe(x) << ") = " << describe(got) << ", MPFR " << describe(expected);
      }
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
  return (90 - convert_decimal(text)) * p / 180;
}

const std::vector<Range>& ranges() {
  static const std::vector<Range> all = {
      {"DegreesAsTheProgramTurnsThem", 2'000'000, [](std::mt19937_64& r) { return degrees_argument(r, 400); }},
      {"LargeDegrees", 1'000'000, [](std::mt19937_64& r) { return degrees_argument(r, 1e9); }},
      {"HalfTurn", 2'000'000,
       [](std::mt19937_64& r) { return uniform(r, -std::numbers::pi / 2, std::numbers::pi / 2); }},
      // Every binade the fast path works in, with random signs and bits.
      {"EveryBinade", 3'000'000,
       [](std::mt19937_64& r) {
         const double m = uniform(r, 1, 2);
         const double x = std::ldexp(m, static_cast<int>(r() % 80) - 27);
         return (r() & 1) != 0 ? -x : x;
       }},
      // Uniform bit patterns below 2^53: mostly tiny and subnormal values.
      {"RandomBits", 2'000'000,
       [](std::mt19937_64& r) {
         const double x = std::bit_cast<double>(r() % bits(0x1p53));
         return (r() & 1) != 0 ? -x : x;
       }},
  };
  return all;
}

class RandomArguments : public SineCosineMpfr, public ::testing::WithParamInterface<Range> {};

// Every 16th argument also checks the fast path's bound against the exact
// value; every call on the fast path's domain counts whether the slow path
// would run.
TEST_P(RandomArguments, MatchMpfrAndStayOnTheFastPath) {
  const Range& range = GetParam();
  std::mt19937_64 random(std::hash<std::string>{}(range.name));
  long fast_calls = 0;
  long slow_calls = 0;
  for (long i = 0; i < range.count; ++i) {
    const double x = range.draw(random);
    expect_matches(x);
    for (const Function& f : functions) {
      if (std::fabs(x) < f.fast_from) {
        continue;
      }
      const FastSum sum = f.fast(x);
      ++fast_calls;
      slow_calls += decides_rounding(sum) ? 0 : 1;
      if (i % 16 == 0) {
        const double error = mpfr_.fast_error(f, x, sum);
        EXPECT_LE(error, sum.bound) << f.name << "(" << describe(x) << ")";
      }
    }
    ASSERT_LT(mismatches_, 10);
  }
  std::printf("%s: %ld arguments, %ld fast evaluations, %ld need the slow path\n", range.name.c_str(), range.count,
              fast_calls, slow_calls);
  EXPECT_LT(slow_calls * 100'000, fast_calls) << slow_calls << " slow of " << fast_calls;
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
  for (int i = 0; i < 100'000; ++i) {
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
}

// Arguments whose value lies within about 2^-27 units of a midpoint (found
// with tools/search_sine_cosine_hard_cases.cpp): the fast path must give
// them to the slow path, and both functions and the slow path alone must
// round them as MPFR does.
TEST_F(SineCosineMpfr, ValuesClosestToMidpoints) {
  long declined = 0;
  for (const HardCase& c : hard_cases) {
    const Function& f = std::string(c.function) == "sine" ? functions[0] : functions[1];
    const double expected = mpfr_.rounded(f, c.x);
    EXPECT_EQ(bits(f.ours(c.x)), bits(expected)) << f.name << "(" << describe(c.x) << ")";
    EXPECT_EQ(bits(f.slow(c.x)), bits(expected)) << "slow " << f.name << "(" << describe(c.x) << ")";
    declined += decides_rounding(f.fast(c.x)) ? 0 : 1;
  }
  EXPECT_EQ(declined, static_cast<long>(std::size(hard_cases)));
}

// The slow path on its own, over every binade.
TEST_F(SineCosineMpfr, SlowPathMatchesMpfr) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 20'000; ++i) {
    const double x = std::ldexp(uniform(random, 1, 2), static_cast<int>(random() % 80) - 26);
    for (const Function& f : functions) {
      const double expected = mpfr_.rounded(f, x);
      ASSERT_EQ(bits(f.slow(x)), bits(expected)) << "slow " << f.name << "(" << describe(x) << ")";
    }
  }
}

}  // namespace
}  // namespace coilcalc::elementary
