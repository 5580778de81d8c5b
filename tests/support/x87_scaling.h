// The decimal conversion's scaling as the x87 computes it in long double:
// the reference that the software extended format must equal, bit for bit.
// x86-64 only, in tests and fuzz targets.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "numbers/conversion.h"
#include "numbers/extended80.h"

// Scales decimal digits by powers of ten in long double and moves results to and from the separate
// significand and exponent of extended80::Value. The token conversion settles the cases that need
// no arithmetic, then hands digits and power to scale, which multiplies or divides by what
// power_of_ten builds from two tables. The sequence of roundings is part of the result, so
// regrouping the operations can change the last bit.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "the reference needs the x87's extended long double");

namespace coilcalc::x87 {

// Each entry rounded once by the compiler.
inline constexpr std::array<long double, 32> small_powers = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
    1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
// Entry i is 10 to the power 32 * i, up to 154 * 32 = 4928.
inline constexpr std::array<long double, 155> large_powers = {
    1e0L,    1e32L,   1e64L,   1e96L,   1e128L,  1e160L,  1e192L,  1e224L,  1e256L,  1e288L,  1e320L,  1e352L,  1e384L,
    1e416L,  1e448L,  1e480L,  1e512L,  1e544L,  1e576L,  1e608L,  1e640L,  1e672L,  1e704L,  1e736L,  1e768L,  1e800L,
    1e832L,  1e864L,  1e896L,  1e928L,  1e960L,  1e992L,  1e1024L, 1e1056L, 1e1088L, 1e1120L, 1e1152L, 1e1184L, 1e1216L,
    1e1248L, 1e1280L, 1e1312L, 1e1344L, 1e1376L, 1e1408L, 1e1440L, 1e1472L, 1e1504L, 1e1536L, 1e1568L, 1e1600L, 1e1632L,
    1e1664L, 1e1696L, 1e1728L, 1e1760L, 1e1792L, 1e1824L, 1e1856L, 1e1888L, 1e1920L, 1e1952L, 1e1984L, 1e2016L, 1e2048L,
    1e2080L, 1e2112L, 1e2144L, 1e2176L, 1e2208L, 1e2240L, 1e2272L, 1e2304L, 1e2336L, 1e2368L, 1e2400L, 1e2432L, 1e2464L,
    1e2496L, 1e2528L, 1e2560L, 1e2592L, 1e2624L, 1e2656L, 1e2688L, 1e2720L, 1e2752L, 1e2784L, 1e2816L, 1e2848L, 1e2880L,
    1e2912L, 1e2944L, 1e2976L, 1e3008L, 1e3040L, 1e3072L, 1e3104L, 1e3136L, 1e3168L, 1e3200L, 1e3232L, 1e3264L, 1e3296L,
    1e3328L, 1e3360L, 1e3392L, 1e3424L, 1e3456L, 1e3488L, 1e3520L, 1e3552L, 1e3584L, 1e3616L, 1e3648L, 1e3680L, 1e3712L,
    1e3744L, 1e3776L, 1e3808L, 1e3840L, 1e3872L, 1e3904L, 1e3936L, 1e3968L, 1e4000L, 1e4032L, 1e4064L, 1e4096L, 1e4128L,
    1e4160L, 1e4192L, 1e4224L, 1e4256L, 1e4288L, 1e4320L, 1e4352L, 1e4384L, 1e4416L, 1e4448L, 1e4480L, 1e4512L, 1e4544L,
    1e4576L, 1e4608L, 1e4640L, 1e4672L, 1e4704L, 1e4736L, 1e4768L, 1e4800L, 1e4832L, 1e4864L, 1e4896L, 1e4928L};

// Takes n from 0 to 4959, the end of the tables; a negative n would turn into a huge index. For n
// = 100 the result is large_powers[3] * small_powers[4], 1e96 * 1e4.
inline long double power_of_ten(int n) {
  const auto index = static_cast<std::size_t>(n);
  const long double small = small_powers[index % 32];
  if (index < 32) {
    return small;
  }
  return large_powers[index / 32] * small;
}

// The 64-bit significand holds any digits exactly. A negative power divides by the positive one,
// which avoids a rounded reciprocal: 15 and -1 give 15 / 10 = 1.5.
inline long double scale(std::uint64_t digits, int power) {
  const auto value = static_cast<long double>(digits);
  return power >= 0 ? value * power_of_ten(power) : value / power_of_ten(-power);
}

// The x87's bits of a nonnegative value.
inline extended80::Value bits(long double x) {
  std::array<unsigned char, sizeof(long double)> bytes{};
  std::memcpy(bytes.data(), &x, sizeof x);
  extended80::Value value;
  std::memcpy(&value.significand, bytes.data(), sizeof value.significand);
  // Sign and exponent follow the significand; the padding bytes after them have no defined value
  // and are left behind.
  std::memcpy(&value.biased_exponent, bytes.data() + sizeof value.significand, sizeof value.biased_exponent);
  value.biased_exponent &= 0x7fff;
  return value;
}

inline long double from_bits(extended80::Value value) {
  std::array<unsigned char, sizeof(long double)> bytes{};
  std::memcpy(bytes.data(), &value.significand, sizeof value.significand);
  std::memcpy(bytes.data() + sizeof value.significand, &value.biased_exponent, sizeof value.biased_exponent);
  long double x = 0;
  std::memcpy(&x, bytes.data(), sizeof x);
  return x;
}

// The conversion's scaling of a token as it was done in long double: the
// double, or nothing where the conversion stops on the overflow.
inline std::optional<double> scale_decimal(const DecimalToken& token) {
  constexpr double largest = DBL_MAX;
  const auto signed_value = [&](double magnitude) { return token.negative ? -magnitude : magnitude; };
  if (token.kind != DecimalToken::Kind::number) {
    return coilcalc::scale_decimal(token).value;  // no arithmetic: INF, NAN and no number
  }
  // Tested before the digits, so a zero with such an exponent gives the largest double too.
  if (token.exponent > extended_exponent_limit) {
    return signed_value(largest);
  }
  if (token.exponent < -extended_exponent_limit || token.digits == 0) {
    return signed_value(0.0);
  }
  const std::int64_t power = decimal_power(token);
  // A power out of range gives infinity here, unlike the written exponent above. Both range checks
  // must precede the narrowing to int below.
  if (power > extended_exponent_limit) {
    return signed_value(std::numeric_limits<double>::infinity());
  }
  if (power < -extended_exponent_limit) {
    return signed_value(0.0);
  }
  const long double scaled = scale(token.digits, static_cast<int>(power));
  // Only infinity is greater than LDBL_MAX, as when 2 * 1e4932 overflows.
  if (scaled > LDBL_MAX) {
    return std::nullopt;
  }
  // A finite value beyond double's range is clamped before the cast: 1e400 gives DBL_MAX, not
  // infinity.
  return signed_value(scaled > static_cast<long double>(largest) ? largest : static_cast<double>(scaled));
}

}  // namespace coilcalc::x87
