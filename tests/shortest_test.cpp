#include "numbers/shortest.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <version>

#include "exact/bits.h"

namespace coilcalc {
namespace {

std::string shortest(double x) {
  char text[shortest_capacity];
  return {text, format_shortest(x, text)};
}

TEST(Shortest, SpellsEachKindOfValue) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {100, "100"},
      {107.57134, "107.57134"},
      {0.001, "0.001"},    // fixed: shorter than "1e-03"
      {0.0015, "0.0015"},  // fixed: as long as "1.5e-03"
      {0.0001, "1e-04"},
      {123456789012345680.0, "123456789012345680"},
      {1e21, "1e+21"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},   // the largest double
      {2.2250738585072014e-308, "2.2250738585072014e-308"},  // the smallest normal
      {0x1p-1022 - 0x1p-1074, "2.225073858507201e-308"},     // the largest subnormal
      {0x1p-1074, "5e-324"},                                 // the smallest subnormal
      {0x1p-1022 * 0x1p-1, "1.1125369292536007e-308"},
      {9007199254740992.0, "9007199254740992"},  // 2^53
      // A power of two, with a gap below half the one above; an integer of
      // 19 digits in fixed notation, its digits the shortest that read back.
      {0x1p60, "1152921504606847000"},
      {1e23, "1e+23"},
      {5e-324 * 3, "1.5e-323"},
      {std::numeric_limits<double>::infinity(), "+INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {nan, "+NAN"},
      {-nan, "-NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shortest(c.value), c.text);
  }
}

#if defined(__cpp_lib_to_chars)
// The significant digits of a decimal text and the power of ten of the
// first: "0.0015" and "1.5e-03" both give {"15", -3}.
std::pair<std::string, int> digits_of(const std::string& text) {
  std::string digits;
  int point = 0;  // digits before the point, counted from the first nonzero one
  bool seen_point = false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      seen_point = true;
    } else if (digits.empty() && text[i] == '0') {
      point -= seen_point ? 1 : 0;
    } else {
      digits += text[i];
      point += seen_point ? 0 : 1;
    }
  }
  const int exponent = i < text.size() ? std::stoi(text.substr(i + 1)) : 0;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
  }
  return {digits, point - 1 + exponent};
}

// The digits against the C++ library's shortest form where it has one (not
// the WebAssembly build's; its fixed notation gives an integer's exact
// digits, where this one gives the shortest): random bit patterns over the
// whole range, and the doubles either side of every power of two and ten.
TEST(Shortest, HasTheLibrarysShortestDigits) {
  const auto check = [](double x) {
    char expected[64];
    const auto end = std::to_chars(expected, expected + sizeof expected, x, std::chars_format::scientific).ptr;
    const std::string text = shortest(x);
    ASSERT_EQ(digits_of(text), digits_of(std::string(expected, end))) << text << " " << std::hexfloat << x;
    // from_chars, not strtod: the Windows C library's is not correctly
    // rounded.
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(back, x) << text;
  };
  std::uint64_t state = 0x9E3779B97F4A7C15;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005 + 1442695040888963407;
    const auto bits = state & 0x7FEFFFFFFFFFFFFF;  // finite
    check(bit_cast<double>(bits));
  }
  for (int e = -1074; e < 1024; ++e) {
    const double power = std::ldexp(1.0, e);
    check(power);
    check(std::nextafter(power, 0.0));
    check(std::nextafter(power, 2 * power));
  }
  double ten = 1e-323;
  for (int i = 0; i < 640 && ten < 1e308; ++i, ten *= 10) {
    check(ten);
    check(std::nextafter(ten, 0.0));
    check(std::nextafter(ten, 1e308));
  }
}
#endif

}  // namespace
}  // namespace coilcalc
