// The software extended format on every machine, with results the x87
// itself gave (the differential test compares the two wholesale, on x86-64
// only): each path of the scaling, the ends of the format and of the
// doubles, and exact ties.

#include "numbers/extended80.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "exact/bits.h"

namespace coilcalc::extended80 {
namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
constexpr int bias = exponent_bias;
constexpr std::uint64_t top = std::uint64_t{1} << 63;

std::string describe(Value x) {
  char text[64];
  std::snprintf(text, sizeof text, "%016llx:%04x", static_cast<unsigned long long>(x.significand),
                static_cast<unsigned>(x.biased_exponent));
  return text;
}

TEST(Extended80, ScalesAsTheX87) {
  struct Case {
    std::uint64_t digits;
    int power;
    Value scaled;
    double rounded;
  };
  const Case cases[] = {
      // Short division landing on a double midpoint.
      {479526745499999990, -12, {0xea24d7db22d0e400, 0x4011}, 0x1.d449afb645a1cp+18},
      // Short division.
      {7, -1, {0xb333333333333333, 0x3ffe}, 0x1.6666666666666p-1},
      // The last short division.
      {999999999999999999, -13, {0xc34ffffffffffff2, 0x400f}, 0x1.86ap+16},
      // The first 128-bit division.
      {999999999999999999, -14, {0x9c3ffffffffffff5, 0x400c}, 0x1.388p+13},
      // The last exact divisor.
      {123456789012345678, -27, {0x87bdff2f129c581f, 0x3fde}, 0x1.0f7bfe5e2538bp-33},
      // The first rounded small entry.
      {123456789012345678, -28, {0xd92ffeb1b7608d00, 0x3fda}, 0x1.b25ffd636ec12p-37},
      // Extended subnormal.
      {1, -4932, {0x261247c8f29357f0, 0x0000}, 0x0p+0},
      // Extended subnormal.
      {3, -4932, {0x7236d75ad7ba07d1, 0x0000}, 0x0p+0},
      // Smallest power, normal.
      {4, -4932, {0x98491f23ca4d5fc1, 0x0001}, 0x0p+0},
      // Smallest subnormal double.
      {49406564584124654, -340, {0xffffffffffffff64, 0x3bcc}, 0x0.0000000000001p-1022},
      // Largest subnormal double.
      {22250738585072009, -324, {0xfffffffffffff05a, 0x3c00}, 0x0.fffffffffffffp-1022},
      // Just above half the smallest subnormal double.
      {24703282292062328, -340, {0x8000000000000127, 0x3bcc}, 0x0.0000000000001p-1022},
      // Short multiply landing on a midpoint.
      {204142877434358939, 5, {0x8a5524e9e3ef6400, 0x4049}, 0x1.14aa49d3c7decp+74},
      // The last small entry alone.
      {999999999999999999, 31, {0xdaf3f04651d47b3c, 0x40a1}, 0x1.b5e7e08ca3a8fp+162},
      // The first large entry.
      {999999999999999999, 32, {0x88d8762bf324cd06, 0x40a5}, 0x1.11b0ec57e649ap+166},
      // The largest power.
      {1, 4932, {0xd72cb2a95c7ef6cc, 0x7ffe}, infinite},
      // Just below the largest finite value.
      {118973149535723176, 4915, {0xffffffffffffffb1, 0x7ffe}, infinite},
      // Overflow.
      {118973149535723177, 4915, {0x8000000000000000, 0x7fff}, infinite},
      // Overflow.
      {2, 4932, {0x8000000000000000, 0x7fff}, infinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.digits) + "e" + std::to_string(c.power));
    const Value scaled = scale(c.digits, c.power);
    EXPECT_EQ(describe(c.scaled), describe(scaled));
    EXPECT_EQ(bit_cast<std::uint64_t>(c.rounded), bit_cast<std::uint64_t>(to_double(scaled)));
    const ScaledDouble direct = scale_to_double(c.digits, c.power);
    EXPECT_EQ(bit_cast<std::uint64_t>(c.rounded), bit_cast<std::uint64_t>(direct.value));
    EXPECT_EQ(is_infinite(c.scaled), direct.overflow);
  }
}

TEST(Extended80, RoundsExactTiesToEvenAndAcrossTheEndsOfTheNormalRange) {
  struct Case {
    const char* what;
    Value result;
    Value expected;
  };
  const Value one_and_a_half{3 * (top >> 1), bias};
  const Value largest{~std::uint64_t{0}, 32766};
  const Value below_one{~std::uint64_t{0}, bias - 1};  // 1 - 2^-64
  const Case cases[] = {
      // 1.5 + 1.5 and 1.5 + 4.5 units of 2^-63: halfway, to the even one.
      {"tie up to even", multiply({top + 1, bias}, one_and_a_half), {3 * (top >> 1) + 2, bias}},
      {"tie down to even", multiply({top + 3, bias}, one_and_a_half), {3 * (top >> 1) + 4, bias}},
      // Half a unit below the smallest normal value: a tie between the
      // largest subnormal and the smallest normal, which is even.
      {"subnormal rounded up to normal", multiply({top, 1}, below_one), {top, 1}},
      {"subnormal kept", multiply({top, 1}, {top + (top >> 1), bias - 1}), {(top >> 1) + (top >> 2), 0}},
      {"below half the smallest subnormal", multiply({top, 1}, {top, bias - 65}), {0, 0}},
      {"exactly half the smallest subnormal, to zero", multiply({top, 1}, {top, bias - 64}), {0, 0}},
      {"the largest finite value over 1 - 2^-64 overflows", divide(largest, below_one), infinity},
      {"the largest finite value times 1 stays", multiply(largest, {top, bias}), largest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(c.expected), describe(c.result));
  }
}

}  // namespace
}  // namespace coilcalc::extended80
