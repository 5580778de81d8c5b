// The decimal conversion of R1, R2 and the coil answers, and the integer
// conversion of the continue answer.

#include "numbers/conversion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "exact/bits.h"

namespace coilcalc {
namespace {

constexpr double largest = std::numeric_limits<double>::max();
constexpr double infinity = std::numeric_limits<double>::infinity();

std::string describe(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.17g)", x, x);
  return text;
}

// Same bits: tells -0.0 from 0.0 and one NaN from another.
void expect_same_double(double expected, double actual) {
  EXPECT_EQ(bit_cast<std::uint64_t>(expected), bit_cast<std::uint64_t>(actual))
      << "expected " << describe(expected) << ", got " << describe(actual);
}

struct DecimalCase {
  std::string answer;
  double expected;
};

// The answer as the line reader hands it over: a view into its block of
// input, which holds the next line after it, not a terminating NUL.
struct AsRead {
  explicit AsRead(const std::string& answer) : block(answer + "\n7\n"), view(block.data(), answer.size()) {}
  std::string block;
  std::string_view view;
};

TEST(DecimalConversion, ConvertsAnswersAsTheDialogueReadsThem) {
  const DecimalCase cases[] = {
      // Short answers give the nearest double.
      {"100", 100.0},
      {"0.1", 0x1.999999999999ap-4},
      {"12.5", 12.5},
      {"220", 220.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"9007199254740991", 9007199254740991.0},  // 2^53 - 1, exact
      {"1.7976931348623157e308", largest},
      // White space: tab, line feed, vertical tab, form feed, carriage return, space.
      {"\t\n\v\f\r 42", 42.0},
      {" ", 0.0},  // white space only: no number, though the next line holds one
      {"\t \r", 0.0},
      {"\xA0"
       "42",
       0.0},  // a byte of 80 or above starts no number
      // One sign.
      {"+5", 5.0},
      {"-5", -5.0},
      {"--5", -0.0},
      {"+-5", 0.0},
      {"- 5", -0.0},
      // No number: zero, negative after a minus sign.
      {"", 0.0},
      {"-", -0.0},
      {"+", 0.0},
      {"abc", 0.0},
      {".", 0.0},
      {"-.", -0.0},
      {"-.e5", -0.0},
      // Only the point separates decimals; the rest of the answer is ignored.
      {"0,5", 0.0},
      {"1.2.3", 1.2},
      {"100\x82", 100.0},      // 100 and the code page 866 letter В
      {"100\xD0\x92", 100.0},  // the same typed in UTF-8
      {"60 град", 60.0},
      // Exponents; a bare e is the exponent 0.
      {"5E2", 500.0},
      {"1e-2", 0.01},
      {"5e", 5.0},
      {"5e+", 5.0},
      {"5e-", 5.0},
      {"2.5e+1x", 25.0},
      // Upper-case INF and NAN, right after a sign only.
      {"+INF", infinity},
      {"-INF", -infinity},
      {"+INFINITY", infinity},
      {"INF", 0.0},
      {"+inf", 0.0},
      {"-inf", -0.0},
      {"NAN", 0.0},
      {"-nan", -0.0},
      // Only 18 significant digits are kept; leading zeros are not significant.
      {"1234567890123456789", 1234567890123456780.0},
      {"0.1234567890123456789", 0.123456789012345678},
      {"00000000000000000000001", 1.0},
      {"0.0000000000000000000001", 1e-22},
      // Dropped digits still count towards the magnitude.
      {"1000000000000000000000", 1e21},
      {"123456789012345678999.5", 123456789012345678000.0},
      // Zero digits stay zero, of the sign.
      {"0", 0.0},
      {"-0", -0.0},
      {"-0.000e10", -0.0},
      {"0e4000", 0.0},
      // Beyond the binary64 range: clamped, or zero of the sign.
      {"1e400", largest},
      {"-1e400", -largest},
      {"1e4932", largest},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1.7976931348623159e308", largest},  // strtod would give infinity
      // Subnormal results are kept.
      {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
      {"2.2250738585072009e-308", 0x0.fffffffffffffp-1022},
      // An exponent part above 4932 decides alone, whatever the digits.
      {"1e5000", largest},
      {"0e5000", largest},
      {"-0e5000", -largest},
      {"1e-5000", 0.0},
      {"-5e-5000", -0.0},
      {"1e99999999999999999999999999", largest},
      {"1e-99999999999999999999999999", 0.0},
      // An exponent that brings a long mantissa back into range.
      {"0.000000000000000000000000000000000000000000000000000001e60", 1e6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    const Conversion conversion = convert_decimal(AsRead(c.answer).view);
    expect_same_double(c.expected, conversion.value);
    EXPECT_FALSE(conversion.overflow);
  }
}

// Only a scaled value beyond the extended format's largest finite one
// overflows; the largest double and an exponent part out of range do not.
TEST(DecimalConversion, OverflowsOnlyBeyondTheExtendedRange) {
  const std::pair<const char*, bool> cases[] = {
      {"2e4932", true},     {"-2e4932", true}, {"1.2e4932", true}, {"12e4931", true},
      {"1.18e4932", false}, {"1e4932", false}, {"-1e4932", false}, {"0e4932", false},
      {"2e4933", false},    {"1e5000", false}, {"+INF", false},    {"1e-4932", false},
  };
  for (const auto& [answer, overflow] : cases) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(overflow, convert_decimal(answer).overflow);
  }
}

TEST(DecimalConversion, RoundsAtSixtyFourBitsAndThenToDouble) {
  // Scaled values within 2^-64 of the midpoint between two doubles: the
  // extended format's 64-bit rounding lands on the midpoint, which then
  // rounds to even; the value rounded once, or at more bits first, gives
  // the double one unit above.
  const DecimalCase cases[] = {
      {"479526.745499999990", 0x1.d449afb645a1cp+18},   // divided by 10^12
      {"204142877434358939e5", 0x1.14aa49d3c7decp+74},  // multiplied by 10^5
      // Six decimals, the fewest where the rounding at 64 bits first can
      // change a quotient below 2^53: one division would give the double one
      // unit below.
      {"691160.263003", 0x1.517b086a85448p+19},
      // Digits of 2^53 + 3, no double: one division would round them first,
      // and then the quotient to the double one unit above.
      {"900719925474099.5", 0x1.999999999999cp+49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    expect_same_double(c.expected, convert_decimal(c.answer).value);
  }
}

TEST(DecimalConversion, PowerOfTenBeyondTheExtendedLimitGivesInfinityOrZero) {
  // Only a run of digits longer than an answer can hold gets here.
  const std::string many_digits = "1" + std::string(4950, '0');
  expect_same_double(infinity, convert_decimal(many_digits).value);
  expect_same_double(-infinity, convert_decimal("-" + many_digits).value);
  const std::string many_decimals = "0." + std::string(4950, '0') + "1";
  expect_same_double(0.0, convert_decimal(many_decimals).value);
  expect_same_double(-0.0, convert_decimal("-" + many_decimals).value);
}

TEST(DecimalConversion, PowersOfTenAtTheTableBoundariesMatchTheNearestDouble) {
  // The scaling looks powers of ten up in steps of 32: each step, its
  // neighbours and both directions, against the correctly rounded value;
  // beyond the binary64 range the largest double.
  for (int step = 0; step <= 11; ++step) {
    for (int offset = -1; offset <= 1; ++offset) {
      for (const int sign : {1, -1}) {
        for (const char* digits : {"1", "123", "9.87654321"}) {
          std::string answer = digits;
          answer += 'e';
          answer += std::to_string(sign * (32 * step + offset));
          SCOPED_TRACE(answer);
          const double nearest = std::strtod(answer.c_str(), nullptr);
          expect_same_double(std::isinf(nearest) ? largest : nearest, convert_decimal(answer).value);
        }
      }
    }
  }
}

TEST(DecimalConversion, NanKeepsItsSign) {
  const double positive = convert_decimal("+NAN").value;
  const double negative = convert_decimal("-NANxyz").value;
  ASSERT_TRUE(std::isnan(positive));
  ASSERT_TRUE(std::isnan(negative));
  EXPECT_FALSE(std::signbit(positive));
  EXPECT_TRUE(std::signbit(negative));
}

TEST(DecimalConversion, TokenCountsThePowerOfTen) {
  const DecimalToken token = tokenize_decimal("-001.2500e3");
  EXPECT_EQ(token.kind, DecimalToken::Kind::number);
  EXPECT_TRUE(token.negative);
  EXPECT_EQ(token.digits, 12500U);
  EXPECT_EQ(token.point_digits, 4);
  EXPECT_EQ(token.exponent, 3);
  EXPECT_EQ(token.dropped_integer_digits, 0);

  const DecimalToken wide = tokenize_decimal("12345678901234567890123.456");
  EXPECT_EQ(wide.digits, 123456789012345678U);
  EXPECT_EQ(wide.point_digits, 0);
  EXPECT_EQ(wide.dropped_integer_digits, 5);
}

TEST(DecimalConversion, ShortAnswersMatchTheNearestDouble) {
  // Up to 15 significant digits with a modest exponent: one rounding of the
  // exact extended value cannot differ from the nearest double.
  const char* answers[] = {"0.3",  "1.1",  "2.675", "0.01",   "123.456", "999.999",  "0.0005", "3.14159",
                           "1e-5", "7e22", "1e23",  "2.5e-7", "0.7",     "1234.567", "1e-10",  "8.3e15"};
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    expect_same_double(std::strtod(answer, nullptr), convert_decimal(answer).value);
  }
}

struct IntegerCase {
  std::string answer;
  std::int16_t expected;
};

TEST(IntegerConversion, ContinueAnswers) {
  const IntegerCase cases[] = {
      // These continue the loop.
      {"1", 1},
      {"   1", 1},
      {"\t\v\f1", 1},
      {"+1", 1},
      {"01", 1},
      {"1.5", 1},
      {"1 more", 1},
      {"65537", 1},
      {"-65535", 1},
      {"4294967297", 1},  // 2^32 + 1 wraps around to 1 in 32 bits
      // These end it.
      {"", 0},
      {"   ", 0},  // white space only, though the next line holds a number
      {"0", 0},
      {"2", 2},
      {"-1", -1},
      {"word", 0},
      {"+ 1", 0},
      {"-", 0},
      {"1\xD0\xB4", 1},
      {"32767", 32767},
      {"32768", -32768},
      {"65536", 0},
      {"99999999999999999999999999999", -1},  // low 16 bits FFFF after the wrap-around
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    EXPECT_EQ(c.expected, convert_integer(AsRead(c.answer).view));
  }
}

TEST(IntegerConversion, WrapsLikeA32BitAccumulator) {
  // A long digit run against the same accumulation written out plainly.
  const std::string digits = "98765432109876543210987654321";
  std::uint32_t reference = 0;
  for (const char c : digits) {
    reference = reference * 10U + static_cast<std::uint32_t>(c - '0');
  }
  EXPECT_EQ(static_cast<std::int16_t>(reference & 0xFFFFU), convert_integer(digits));
  EXPECT_EQ(static_cast<std::int16_t>((0U - reference) & 0xFFFFU), convert_integer("-" + digits));
}

}  // namespace
}  // namespace coilcalc
