// Differential tests against the C library: the "%6.3f" formatter against
// snprintf over millions of doubles, chosen where a rounding or a digit count
// goes wrong first, and the decimal conversion against strtold over random
// answers of the syntax both read alike.
//
// snprintf is exact in every C library the builds use: glibc, musl in
// WebAssembly, and on Windows MinGW-w64's own formatter, which its C++
// headers choose (__USE_MINGW_ANSI_STDIO) over msvcrt's printf, which is not
// exact and would be no reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "digests.h"
#include "exact/bits.h"
#include "mismatch_tally.h"
#include "numbers/conversion.h"
#include "numbers/format.h"

namespace coilcalc {
namespace {

// Formats each value both ways and keeps the first few that differ, so that
// a failure shows examples instead of millions of lines.
class FormatComparison {
 public:
  void check(double x) {
    if (!std::isfinite(x)) {
      return;  // +INF and +NAN are this format's own, not the C library's
    }
    check_one(x);
    check_one(-x);
  }

  // x and the doubles one unit in the last place on either side of it.
  void check_with_neighbours(double x) {
    check(x);
    check(std::nextafter(x, -std::numeric_limits<double>::infinity()));
    check(std::nextafter(x, std::numeric_limits<double>::infinity()));
  }

  std::string report() const { return tally_.report(); }
  bool all_equal() const { return tally_.all_equal(); }

 private:
  void check_one(double x) {
    tally_.count();
    char ours[fixed3_capacity];
    const std::size_t size = format_fixed3(x, ours);
    char theirs[fixed3_capacity + 8];
    const int length = std::snprintf(theirs, sizeof theirs, "%6.3f", x);
    if (static_cast<std::size_t>(length) == size && std::memcmp(ours, theirs, size) == 0) {
      return;
    }
    tally_.mismatch([&] {
      char hex[64];
      std::snprintf(hex, sizeof hex, "%a", x);
      return std::string(hex) + ": \"" + std::string(ours, size) + "\", snprintf \"" +
             std::string(theirs, static_cast<std::size_t>(length)) + "\"";
    });
  }

  testing::MismatchTally tally_;
};

TEST(FormatDifferential, ExactTiesAndTheirNeighbours) {
  // The ties at the third decimal that a double can hold exactly are the odd
  // multiples of 1/16: 0.0625, 0.1875, 1.3125, ... They exist up to 2^49.
  FormatComparison comparison;
  for (std::uint64_t k = 1; k < 200000; k += 2) {
    comparison.check_with_neighbours(static_cast<double>(k) / 16);
  }
  std::mt19937_64 random(1);
  for (int i = 0; i < 200000; ++i) {
    const int bits = 18 + i % 36;  // odd numerators of 18 to 53 bits
    const std::uint64_t k = (random() >> (64 - bits)) | 1;
    comparison.check_with_neighbours(static_cast<double>(k) / 16);
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(FormatDifferential, NearestDoublesToDecimalTies) {
  // n + 0.0005 is no double: the nearest one lies a hair above or below, and
  // rounding must follow the exact binary value, not the decimal tie.
  FormatComparison comparison;
  std::mt19937_64 random(2);
  std::uniform_int_distribution<std::uint64_t> thousandths(0, 2000000000);
  for (int i = 0; i < 300000; ++i) {
    const double tie = (static_cast<double>(thousandths(random)) + 0.5) / 1000;
    comparison.check_with_neighbours(tie);
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(FormatDifferential, RandomValuesOfEveryMagnitude) {
  FormatComparison comparison;
  std::mt19937_64 random(3);
  // Random significands at every binary exponent of the format.
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    for (int i = 0; i < 100; ++i) {
      const auto significand = static_cast<double>((random() >> 11) | (std::uint64_t{1} << 52));
      comparison.check(std::ldexp(significand, exponent - 52));
    }
  }
  // Random bit patterns, and values of result-line size, 10^-4 to 10^6.
  std::uniform_real_distribution<double> decade(-4.0, 6.0);
  for (int i = 0; i < 200000; ++i) {
    comparison.check(bit_cast<double>(random()));
  }
  for (int i = 0; i < 600000; ++i) {
    comparison.check(std::pow(10.0, decade(random)));
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(FormatDifferential, SubnormalsZerosAndPowersOfTen) {
  FormatComparison comparison;
  comparison.check(0.0);
  comparison.check_with_neighbours(std::numeric_limits<double>::denorm_min());
  comparison.check_with_neighbours(std::numeric_limits<double>::min());
  comparison.check_with_neighbours(std::numeric_limits<double>::max());
  std::mt19937_64 random(4);
  for (int i = 0; i < 100000; ++i) {
    comparison.check(bit_cast<double>(random() >> 12));  // a zero exponent field
  }
  for (int n = -330; n <= 308; ++n) {
    const double power = std::strtod(("1e" + std::to_string(n)).c_str(), nullptr);
    if (power != 0) {
      comparison.check_with_neighbours(power);
      comparison.check_with_neighbours(power / 2);  // 5 * 10^(n-1)
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

TEST(FormatDifferential, ValuesNearAndBeyondTenToTheFifteen) {
  // Around 10^15 a double's spacing passes a thousandth, at 2^52 every double
  // is an integer, and past 2^63 the integer needs more than 64 bits.
  FormatComparison comparison;
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> decade(14.0, 25.0);
  for (int i = 0; i < 300000; ++i) {
    comparison.check(std::pow(10.0, decade(random)));
  }
  for (const double edge : {1e15, 1e16, 0x1p49, 0x1p52, 0x1p53, 0x1p63, 0x1p64, 1e19, 1e20}) {
    double x = edge;
    for (int i = 0; i < 1000; ++i) {
      comparison.check(x);
      x = std::nextafter(x, 0.0);
    }
    x = edge;
    for (int i = 0; i < 1000; ++i) {
      comparison.check(x);
      x = std::nextafter(x, std::numeric_limits<double>::infinity());
    }
  }
  EXPECT_TRUE(comparison.all_equal()) << comparison.report();
}

// A random answer within the syntax that the conversion and strtold read
// alike, and with at most 18 significant digits and a power of ten of at most
// 27 in magnitude: there the conversion's one scaling in the extended format is the
// correctly rounded extended value, as strtold's is, and both then round it
// to double.
std::string random_answer(std::mt19937_64& random) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  const auto digit_run = [&](int length, bool leading_zeros) {
    std::string digits;
    for (int i = 0; i < length; ++i) {
      digits += static_cast<char>('0' + (leading_zeros && pick(2) == 0 ? 0 : pick(10)));
    }
    return digits;
  };
  std::string answer = std::string(static_cast<std::size_t>(pick(3)), pick(2) == 0 ? ' ' : '\t');
  answer += "\0+-"[pick(3)];
  if (answer.back() == '\0') {
    answer.pop_back();
  }
  const int integer_digits = pick(10);
  const int fraction_digits = std::max(integer_digits == 0 ? 1 : 0, pick(9));
  answer += digit_run(integer_digits, true);
  if (fraction_digits > 0 || pick(4) == 0) {
    answer += '.';
    answer += digit_run(fraction_digits, integer_digits == 0);
  }
  if (pick(3) == 0) {
    answer += "eE"[pick(2)];
    answer += std::string("+-").substr(static_cast<std::size_t>(pick(3)), 1);
    answer += std::to_string(pick(10));
  }
  const char* const tails[] = {"", "", " V", "\x82", ",5", ".7", "e", "e+", "z1"};
  return answer + tails[pick(9)];
}

// The digest of the conversions of a million random answers, which every
// platform must give bit for bit: where strtold is the reference, the test
// below proves it to be the digest of strtold's values.
constexpr long random_answers = 1'000'000;
constexpr std::uint64_t conversion_digest = 0xb9c9'cf76'14f0'd889ULL;

// strtold rounded to double is the reference where long double is the x87's
// extended format (x86-64, with glibc or with MinGW-w64's own strtold): the
// conversion scales in that format too. Where long double is binary128
// (aarch64, riscv64, WebAssembly) the value rounds to double differently
// from the extended one in about one answer in 14,000, and where it is
// binary64 strtold rounds once; there the digest alone holds the conversion
// to the same bits.
#if LDBL_MANT_DIG == 64
TEST(DecimalConversionDifferential, MatchesStrtoldRoundedToDouble) {
  std::mt19937_64 random(6);
  std::size_t mismatches = 0;
  std::string examples;
  testing::ResultDigest digest;
  for (long i = 0; i < random_answers; ++i) {
    const std::string answer = random_answer(random);
    const auto expected = static_cast<double>(std::strtold(answer.c_str(), nullptr));
    digest.add(expected);
    const double converted = convert_decimal(answer).value;
    if (bit_cast<std::uint64_t>(expected) != bit_cast<std::uint64_t>(converted) && ++mismatches <= 10) {
      char line[160];
      std::snprintf(line, sizeof line, "\n  \"%s\": %a, strtold %a", answer.c_str(), converted, expected);
      examples += line;
    }
  }
  EXPECT_EQ(0U, mismatches) << examples;
  EXPECT_EQ(digest.value(), conversion_digest) << std::hex << digest.value();
}
#endif

TEST(DecimalConversionDifferential, GivesTheSameBitsOnEveryPlatform) {
  std::mt19937_64 random(6);
  testing::ResultDigest digest;
  for (long i = 0; i < random_answers; ++i) {
    digest.add(convert_decimal(random_answer(random)).value);
  }
  EXPECT_EQ(digest.value(), conversion_digest) << std::hex << digest.value();
}

}  // namespace
}  // namespace coilcalc
