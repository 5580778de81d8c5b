// The software extended format against the x87 itself (x86-64 only): the
// conversion's scaling at every power of ten, at the table boundaries, on
// constructed double-rounding cases and at the ends of the extended and
// double ranges; then multiplication, division and the rounding to double
// over the whole format, subnormals and overflow included.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mismatch_tally.h"
#include "numbers/extended80.h"
#include "x87_scaling.h"

namespace coilcalc {
namespace {

using extended80::Value;

constexpr std::uint64_t digit_limit = 1'000'000'000'000'000'000;  // the kept digits are below 10^18
constexpr int power_limit = extended80::largest_power_of_ten;

std::string describe(Value x) {
  char text[64];
  std::snprintf(text, sizeof text, "%016llx:%04x", static_cast<unsigned long long>(x.significand),
                static_cast<unsigned>(x.biased_exponent));
  return text;
}

std::string describe(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

// Whether the x87's extended value lies exactly halfway between two doubles:
// there its rounding to double and a direct one from the exact value part.
bool is_double_midpoint(long double x) {
  if (!(x < DBL_MAX)) {
    return false;
  }
  const auto nearest = static_cast<double>(x);
  if (static_cast<long double>(nearest) == x) {
    return false;
  }
  const double neighbour = std::nextafter(nearest, x > nearest ? DBL_MAX : 0.0);
  return (static_cast<long double>(nearest) + neighbour) / 2 == x;  // exact: 54 bits at most
}

// Computes each case both ways, compares the extended bits and the doubles,
// and keeps the first few that differ, so that a failure shows examples
// instead of millions of lines.
class Comparison {
 public:
  void check_scale(std::uint64_t digits, int power) {
    const long double theirs = x87::scale(digits, power);
    if (is_double_midpoint(theirs)) {
      ++midpoints_;
    }
    // Both ways of the software: scale then to_double, and the conversion's
    // own path with its short cuts.
    const extended80::ScaledDouble direct = extended80::scale_to_double(digits, power);
    compare(
        extended80::scale(digits, power), theirs,
        [&] { return std::to_string(digits) + (power >= 0 ? " x 10^" : " / 10^") + std::to_string(std::abs(power)); },
        &direct);
  }

  void check_multiply(Value a, Value b) {
    compare(extended80::multiply(a, b), x87::from_bits(a) * x87::from_bits(b),
            [&] { return describe(a) + " x " + describe(b); });
  }

  void check_divide(Value a, Value b) {
    compare(extended80::divide(a, b), x87::from_bits(a) / x87::from_bits(b),
            [&] { return describe(a) + " / " + describe(b); });
  }

  void check_to_double(Value x) {
    compare(x, x87::from_bits(x), [&] { return "to double " + describe(x); });
  }

  std::string report() const { return tally_.report(); }
  bool all_equal() const { return tally_.all_equal(); }
  std::size_t compared() const { return tally_.compared(); }
  std::size_t midpoints() const { return midpoints_; }

 private:
  template <typename Describe>
  void compare(Value ours, long double theirs, Describe what, const extended80::ScaledDouble* direct = nullptr) {
    tally_.count();
    const double our_double = extended80::to_double(ours);
    const auto their_double = static_cast<double>(theirs);
    const auto same = [](double a, double b) {
      return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    const bool direct_equal =
        direct == nullptr || (same(direct->value, their_double) && direct->overflow == !(theirs <= LDBL_MAX));
    if (ours == x87::bits(theirs) && same(our_double, their_double) && direct_equal) {
      return;
    }
    tally_.mismatch([&] {
      std::string example = what() + ": " + describe(ours) + " " + describe(our_double);
      if (direct != nullptr) {
        example += " (directly " + describe(direct->value) + (direct->overflow ? ", overflow)" : ")");
      }
      return example + ", x87 " + describe(x87::bits(theirs)) + " " + describe(their_double);
    });
  }

  testing::MismatchTally tally_;
  std::size_t midpoints_ = 0;
};

// Kept digits of 1 to 18 decimal digits, the length uniform.
std::uint64_t random_digits(std::mt19937_64& random) {
  std::uint64_t low = 1;
  for (auto length = random() % 18; length > 0; --length) {
    low *= 10;
  }
  return low + random() % (9 * low);
}

std::uint64_t random_between(std::mt19937_64& random, std::uint64_t low, std::uint64_t high) {
  return low + random() % (high - low + 1);
}

// Digits whose scaled value at this power comes nearest to x, as a real.
long double digits_for(long double x, int power) {
  const long double scale = x87::power_of_ten(std::abs(power));
  return power >= 0 ? x / scale : x * scale;
}

// The digits from center - radius to center + radius that are kept digits.
void check_around(Comparison& comparison, long double center, std::uint64_t radius, int power) {
  if (!(center >= 1 && center < digit_limit)) {
    return;
  }
  const auto middle = static_cast<std::uint64_t>(center);
  for (std::uint64_t d = middle > radius ? middle - radius : 1; d <= middle + radius && d < digit_limit; ++d) {
    comparison.check_scale(d, power);
  }
}

TEST(X87Scaling, EveryPowerOfTen) {
  Comparison comparison;
  std::mt19937_64 random(1);
  const std::uint64_t fixed[] = {1,
                                 2,
                                 3,
                                 5,
                                 9,
                                 10,
                                 99,
                                 12345,
                                 (std::uint64_t{1} << 53) - 1,
                                 (std::uint64_t{1} << 53) + 1,
                                 std::uint64_t{1} << 59,
                                 100'000'000'000'000'000,
                                 123'456'789'012'345'678,
                                 digit_limit - 1};
  for (int power = -power_limit; power <= power_limit; ++power) {
    for (const std::uint64_t digits : fixed) {
      comparison.check_scale(digits, power);
    }
    for (int i = 0; i < 100; ++i) {
      comparison.check_scale(random_digits(random), power);
    }
    if (power >= 0) {
      comparison.check_to_double(extended80::power_of_ten(power));
      EXPECT_EQ(extended80::power_of_ten(power), x87::bits(x87::power_of_ten(power))) << "10^" << power;
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(X87Scaling, TableBoundaries) {
  // Each side of every multiple of 32, where the large table's entry
  // changes; the end of the exact small entries (10^27), of those whose odd
  // part fits 32 bits (10^13) and of those below 2^64 (10^19).
  std::vector<int> powers;
  for (int multiple = 0; multiple <= power_limit; multiple += 32) {
    powers.insert(powers.end(), {multiple - 1, multiple, multiple + 1});
  }
  powers.insert(powers.end(), {13, 14, 19, 20, 27, 28});
  Comparison comparison;
  std::mt19937_64 random(2);
  for (const int power : powers) {
    if (power > power_limit) {
      continue;
    }
    for (int i = 0; i < 1000; ++i) {
      comparison.check_scale(random_digits(random), power);
      comparison.check_scale(random_digits(random), -power);
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(X87Scaling, ConstructedDoubleRoundingCases) {
  // A random double's neighbourhood gives a binary64 midpoint m; the digits
  // nearest m / 10^power then give a scaled value within a few units of
  // 2^-64 of m, and one time in about twenty exactly m, where rounding
  // twice and rounding once part. Near 10^18 the step of the digits is
  // finest: such digits mostly, and some powers reach the subnormals.
  Comparison comparison;
  std::mt19937_64 random(3);
  constexpr std::uint64_t radius = 1;
  std::size_t constructed = 0;
  for (int i = 0; i < 1000000; ++i) {
    const int power = i % 4 == 0 ? -static_cast<int>(random_between(random, 300, 343))
                                 : static_cast<int>(random_between(random, 0, 650)) - 342;
    const std::uint64_t digits =
        i % 8 < 6 ? random_between(random, digit_limit / 2, digit_limit - 1) : random_digits(random);
    const long double x = x87::scale(digits, power);
    if (!(x < DBL_MAX)) {
      continue;
    }
    const auto nearest = static_cast<double>(x);
    const double neighbour = std::nextafter(nearest, x >= nearest ? DBL_MAX : 0.0);
    const long double midpoint = (static_cast<long double>(nearest) + neighbour) / 2;
    const long double center = digits_for(midpoint, power);
    if (center >= radius && center < digit_limit) {
      ++constructed;
    }
    check_around(comparison, center, radius, power);
  }
  // The construction works when a good share of the cases lands exactly on
  // a midpoint.
  EXPECT_GT(comparison.midpoints(), constructed / 40) << comparison.compared() << " compared";
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
  std::printf("%zu of %zu scaled values are binary64 midpoints\n", comparison.midpoints(), comparison.compared());
}

TEST(X87Scaling, OverflowBoundary) {
  // From 1.18e4932 to 1.19e4932 (beyond the format, so a tenth of it is
  // scaled up) at every power that reaches it with 18
  // digits or fewer, and each side of the largest finite value.
  Comparison comparison;
  std::mt19937_64 random(4);
  int overflows = 0;
  int finite = 0;
  for (int power = power_limit - 17; power <= power_limit; ++power) {
    check_around(comparison, digits_for(LDBL_MAX, power), 1000, power);
    const auto low = static_cast<std::uint64_t>(std::ceil(digits_for(1.18e4932L, power)));
    const auto high = static_cast<std::uint64_t>(digits_for(1.19e4931L, power) * 10);
    for (int i = 0; i < 2000 && low <= high; ++i) {
      const std::uint64_t digits = random_between(random, low, high);
      comparison.check_scale(digits, power);
      ++(extended80::is_infinite(extended80::scale(digits, power)) ? overflows : finite);
    }
  }
  EXPECT_GT(overflows, 0);
  EXPECT_GT(finite, 0);
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(X87Scaling, SubnormalDoubleEdges) {
  // Around the smallest subnormal (and half of it, where results start to
  // round to zero), and the boundary between subnormal and normal doubles.
  const long double targets[] = {std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::denorm_min() / 2.0L,
                                 std::numeric_limits<double>::denorm_min() * 1.5L,
                                 std::numeric_limits<double>::min(),
                                 std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                 std::numeric_limits<double>::min() - std::numeric_limits<double>::denorm_min() / 2.0L};
  Comparison comparison;
  std::mt19937_64 random(5);
  for (const long double target : targets) {
    for (int power = -360; power <= -300; ++power) {
      const long double center = digits_for(target, power);
      check_around(comparison, center, 300, power);
      if (center >= 2 && center < digit_limit / 2) {
        const auto middle = static_cast<std::uint64_t>(center);
        for (int i = 0; i < 300; ++i) {
          comparison.check_scale(random_between(random, middle / 2, middle * 2), power);
        }
      }
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

// A random finite value of the format: a normal one with its biased
// exponent in [low, high], or one time in eight a subnormal; its significand
// often ends in many zeros, so that products and quotients come out exact,
// exactly halfway, or from a short odd divisor.
Value random_value(std::mt19937_64& random, int low, int high) {
  std::uint64_t significand = random() | (std::uint64_t{1} << 63);
  significand &= ~std::uint64_t{0} << (random() % 64);
  if (random() % 8 == 0) {
    return {significand >> (1 + random() % 63), 0};
  }
  const auto biased = random_between(random, static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high));
  return {significand, static_cast<std::uint16_t>(biased)};
}

TEST(X87Arithmetic, MultiplyAndDivideOverTheWholeFormat) {
  // Results anywhere, and near each end of the format: the overflow, the
  // subnormals, and below the smallest subnormal.
  constexpr int bias = extended80::exponent_bias;
  struct Ranges {
    int low, high;  // biased exponents of the first operand; the second has those about the bias
  };
  const Ranges ranges[] = {{1, 32766}, {32700, 32766}, {1, 70}, {16300, 16450}};
  Comparison comparison;
  std::mt19937_64 random(6);
  for (int i = 0; i < 1200000; ++i) {
    const Ranges& r = ranges[i % 4];
    const Value a = random_value(random, r.low, r.high);
    const Value b = random_value(random, bias - 80, bias + 80);
    const Value c = random_value(random, 1, 32766);
    comparison.check_multiply(a, b);
    comparison.check_multiply(a, c);
    if (b.significand != 0) {
      comparison.check_divide(a, b);
    }
    if (c.significand != 0) {
      comparison.check_divide(a, c);
      comparison.check_divide(b, c);
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(X87Arithmetic, ResultsNextToTheEndsOfTheNormalRange) {
  // The smallest normal value, the largest subnormal and the largest finite
  // value times and divided by factors a few units from 1: results that
  // round across the boundary between subnormal and normal, and to the
  // infinity or just not; and rounding that carries out of 64 bits.
  const Value ends[] = {{std::uint64_t{1} << 63, 1}, {~std::uint64_t{0} >> 1, 0}, {~std::uint64_t{0}, 32766}};
  Comparison comparison;
  for (const Value end : ends) {
    for (std::uint64_t k = 0; k < 64; ++k) {
      const Value below_one{~std::uint64_t{0} - k, extended80::exponent_bias - 1};
      const Value above_one{(std::uint64_t{1} << 63) + k, extended80::exponent_bias};
      for (const Value factor : {below_one, above_one}) {
        comparison.check_multiply(end, factor);
        comparison.check_divide(end, factor);
      }
    }
  }
  // Products a hair below a power of two, whose rounding carries out of
  // the 64 bits: in the middle of the range, into the infinity, and from
  // the subnormals into the smallest normal value.
  __extension__ using uint128 = unsigned __int128;
  std::mt19937_64 random(8);
  for (int i = 0; i < 30000; ++i) {
    const std::uint64_t s = random() | (std::uint64_t{1} << 63) | 1;
    const auto t = static_cast<std::uint64_t>((uint128{1} << 127) / s) + 1 - random() % 3;
    const std::uint16_t exponents[][2] = {{16383, 16383}, {32766, 16383}, {1, 16382}, {1, 16383}};
    for (const auto& e : exponents) {
      comparison.check_multiply({s, e[0]}, {t, e[1]});
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(X87Arithmetic, RoundingToDoubleAtItsEdges) {
  // Exponents from below half the smallest subnormal double to above the
  // largest one; low bits set to halfway and its neighbours half the time,
  // the bits above them all ones half of that.
  constexpr int bias = extended80::exponent_bias;
  Comparison comparison;
  std::mt19937_64 random(7);
  for (int biased = bias - 1080; biased <= bias + 1030; ++biased) {
    const bool edge = biased < bias - 1000 || biased > bias + 1000;
    for (int i = 0; i < (edge ? 4000 : 100); ++i) {
      std::uint64_t significand = random() | (std::uint64_t{1} << 63);
      if (i % 2 == 0) {
        const int cut = static_cast<int>(random() % 64);
        const std::uint64_t below = cut == 0 ? 0 : std::uint64_t{1} << (cut - 1);
        significand = (significand & (~std::uint64_t{0} << cut)) | below;
        if (i % 4 == 0) {
          significand |= ~std::uint64_t{0} << cut;  // so that rounding up carries
        }
        significand += (random() % 3) - 1;
        significand |= std::uint64_t{1} << 63;
      }
      comparison.check_to_double({significand, static_cast<std::uint16_t>(biased)});
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

}  // namespace
}  // namespace coilcalc
