// The "%6.3f" format of the result lines.

#include "numbers/format.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "exact/bits.h"

namespace coilcalc {
namespace {

std::string fixed3(double x) {
  char out[fixed3_capacity];
  return {out, format_fixed3(x, out)};
}

std::string reference(double x) {
  char out[fixed3_capacity + 8];
  const int n = std::snprintf(out, sizeof out, "%6.3f", x);
  return {out, static_cast<std::size_t>(n)};
}

struct FormatCase {
  double value;
  const char* expected;
};

TEST(Fixed3, RoundsHalfToEvenOnTheExactBinaryValue) {
  const FormatCase cases[] = {
      // Exact ties at the third decimal go to the even digit.
      {0.0625, " 0.062"},
      {0.1875, " 0.188"},
      {1.3125, " 1.312"},
      {2.4375, " 2.438"},
      {-0.0625, "-0.062"},
      // One unit in the last place either side of a tie.
      {std::nextafter(0.0625, 1.0), " 0.063"},
      {std::nextafter(0.0625, 0.0), " 0.062"},
      {std::nextafter(0.1875, 0.0), " 0.187"},
      // Decimal-looking halves are not ties in binary.
      {0.0005, " 0.001"},  // stored a little above
      {2.675, " 2.675"},
      {1.0005, " 1.000"},  // stored a little below
      {0.9995, " 1.000"},  // stored a little above
      {999.9995, "1000.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, fixed3(c.value));
  }
}

TEST(Fixed3, AlignsAndSignsLikeTheResultLines) {
  const FormatCase cases[] = {
      {1.128, " 1.128"},
      {107.571, "107.571"},
      {0.222, " 0.222"},
      {0.0, " 0.000"},
      {-0.0, "-0.000"},
      {-0.0001, "-0.000"},
      {-0.0004999, "-0.000"},
      {-1.5, "-1.500"},
      {-12.25, "-12.250"},
      {1234.5, "1234.500"},
      // Where the integer digits grow, either side of the rounding.
      {9.9994, " 9.999"},
      {9.9996, "10.000"},
      {-99.9994, "-99.999"},
      {-99.9996, "-100.000"},
      {999.9994, "999.999"},
      {-999.9994, "-999.999"},
      {-999.9996, "-1000.000"},
      {0x0.0000000000001p-1022, " 0.000"},
      {-0x0.0000000000001p-1022, "-0.000"},
      // Either side of the bounds of the inline path: 2^-11, below which
      // every value rounds to zero, and 2^52, from which every double is an
      // integer.
      {0x1.fffffffffffffp-12, " 0.000"},
      {0x1p-11, " 0.000"},
      {-0x1p-11, "-0.000"},
      {0x1.1p-11, " 0.001"},
      {-0x1.1p-11, "-0.001"},
      {0x1.0000000000001p51, "2251799813685248.500"},
      {0x1.fffffffffffffp51, "4503599627370495.500"},
      {-0x1.fffffffffffffp51, "-4503599627370495.500"},
      {0x1p52, "4503599627370496.000"},
      {1e15, "1000000000000000.000"},
      {9007199254740993.0, "9007199254740992.000"},
      {std::ldexp(1.0, 64), "18446744073709551616.000"},
      {std::numeric_limits<double>::infinity(), "  +INF"},
      {-std::numeric_limits<double>::infinity(), "  -INF"},
      {std::numeric_limits<double>::quiet_NaN(), "  +NAN"},
      {-std::numeric_limits<double>::quiet_NaN(), "  -NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, fixed3(c.value));
  }
}

TEST(Fixed3, WideValuesPrintAllTheirDigits) {
  const double wide[] = {std::numeric_limits<double>::max(),
                         -std::numeric_limits<double>::max(),
                         1e308,
                         1e100,
                         1e40,
                         1e22,
                         1e23,
                         123456789012345678.0,
                         std::ldexp(1.0, 1000)};
  for (const double x : wide) {
    SCOPED_TRACE(reference(x));
    EXPECT_EQ(reference(x), fixed3(x));
  }
}

TEST(Fixed3, MatchesTheCLibraryOnRandomDoubles) {
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<double> scale(-20.0, 20.0);
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns of every magnitude, and values of result-line size.
    double x = bit_cast<double>(random());
    if (i % 2 == 0) {
      x = std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, scale(random));
    }
    if (std::isnan(x) || std::isinf(x)) {
      continue;
    }
    ASSERT_EQ(reference(x), fixed3(x)) << std::hexfloat << x;
  }
}

// WebAssembly has no floating-point flags to raise.
#if defined(FE_INVALID)
TEST(Fixed3, RaisesNoFloatingPointFlag) {
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const double x : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::max(), 0x0.0000000000001p-1022, 0.0625}) {
    fixed3(x);
  }
  EXPECT_EQ(0, std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
}
#endif

}  // namespace
}  // namespace coilcalc
