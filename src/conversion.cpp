#include "conversion.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

#include "fault.h"

namespace coilcalc {
namespace {

static_assert(std::numeric_limits<double>::is_iec559);
// The kept digits (below 10^18) must be exact in long double, and its range
// must reach 10^4932.
static_assert(LDBL_MANT_DIG >= 64, "long double needs at least a 64-bit significand");
static_assert(LDBL_MAX_10_EXP >= extended_exponent_limit);

// Counts beyond this cannot change a result and must not overflow.
constexpr std::int64_t count_saturation = std::int64_t{1} << 40;

constexpr bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

void saturating_increment(std::int64_t& count) {
  if (count < count_saturation) {
    ++count;
  }
}

// 10^n for 0 <= n <= 4932 as the product of 10^(n mod 32), exact up to 10^27,
// and 10^(32 * (n / 32)), each entry rounded once by the compiler.
constexpr std::array<long double, 32> small_powers = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
    1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
constexpr std::array<long double, 155> large_powers = {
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

long double power_of_ten(std::int64_t n) {
  const auto index = static_cast<std::size_t>(n);
  const long double small = small_powers[index % 32];
  if (index < 32) {
    return small;
  }
  return large_powers[index / 32] * small;
}

double signed_value(bool negative, double magnitude) { return negative ? -magnitude : magnitude; }

}  // namespace

DecimalToken tokenize_decimal(std::string_view answer) {
  DecimalToken token;
  const char* p = answer.data();
  const char* const end = p + answer.size();
  // The byte under the cursor, or 0 past the end of the answer.
  const auto peek = [&]() -> unsigned char { return p < end ? static_cast<unsigned char>(*p) : 0; };

  while (is_space(peek())) {
    ++p;
  }
  if (peek() == '+' || peek() == '-') {
    token.negative = *p == '-';
    ++p;
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (rest.starts_with("INF")) {
      token.kind = DecimalToken::Kind::infinity;
      return token;
    }
    if (rest.starts_with("NAN")) {
      token.kind = DecimalToken::Kind::nan;
      return token;
    }
  }

  // Counted in locals, which stay in registers: the token is the caller's
  // memory, which the answer's bytes may alias.
  bool seen_digit = false;
  int kept = 0;
  std::uint64_t digits = 0;
  std::int64_t point_digits = 0;
  std::int64_t dropped_integer_digits = 0;
  // Before the point: leading zeros are not significant, and each digit
  // past the kept ones still multiplies the value by ten.
  for (; peek() == '0'; ++p) {
    seen_digit = true;
  }
  for (; is_digit(peek()); ++p) {
    seen_digit = true;
    if (kept < kept_digit_limit) {
      digits = digits * 10 + (*p - '0');
      ++kept;
    } else {
      saturating_increment(dropped_integer_digits);
    }
  }
  // After the point: a zero before the first significant digit, and each
  // kept digit, moves the kept digits one place to the right.
  if (peek() == '.') {
    ++p;
    if (kept == 0) {
      for (; peek() == '0'; ++p) {
        seen_digit = true;
        saturating_increment(point_digits);
      }
    }
    for (; is_digit(peek()); ++p) {
      seen_digit = true;
      if (kept < kept_digit_limit) {
        digits = digits * 10 + (*p - '0');
        ++kept;
        saturating_increment(point_digits);
      }
    }
  }
  if (!seen_digit) {
    return token;
  }
  token.kind = DecimalToken::Kind::number;
  token.digits = digits;
  token.point_digits = point_digits;
  token.dropped_integer_digits = dropped_integer_digits;

  if (peek() == 'e' || peek() == 'E') {
    ++p;
    bool negative_exponent = false;
    if (peek() == '+' || peek() == '-') {
      negative_exponent = *p == '-';
      ++p;
    }
    std::int64_t exponent = 0;
    for (; is_digit(peek()); ++p) {
      if (exponent < count_saturation) {
        exponent = exponent * 10 + (*p - '0');
      }
    }
    token.exponent = negative_exponent ? -exponent : exponent;
  }
  return token;
}

double scale_decimal(const DecimalToken& token) {
  constexpr double largest = std::numeric_limits<double>::max();
  switch (token.kind) {
    case DecimalToken::Kind::none:
      return signed_value(token.negative, 0.0);
    case DecimalToken::Kind::infinity:
      return signed_value(token.negative, std::numeric_limits<double>::infinity());
    case DecimalToken::Kind::nan:
      return std::copysign(std::numeric_limits<double>::quiet_NaN(), token.negative ? -1.0 : 1.0);
    case DecimalToken::Kind::number:
      break;
  }
  // The exponent part alone out of range decides the result, whatever the
  // digits, zero digits included.
  if (token.exponent > extended_exponent_limit) {
    return signed_value(token.negative, largest);
  }
  if (token.exponent < -extended_exponent_limit) {
    return signed_value(token.negative, 0.0);
  }
  if (token.digits == 0) {
    return signed_value(token.negative, 0.0);
  }
  const std::int64_t power = token.exponent - token.point_digits + token.dropped_integer_digits;
  if (power > extended_exponent_limit) {
    return signed_value(token.negative, std::numeric_limits<double>::infinity());
  }
  if (power < -extended_exponent_limit) {
    return signed_value(token.negative, 0.0);
  }

  const auto digits = static_cast<long double>(token.digits);
  const long double scaled = power >= 0 ? digits * power_of_ten(power) : digits / power_of_ten(-power);
  if (std::isinf(scaled)) {
    fault::stop(fault::Condition::overflow);
  }
  // Clamped before narrowing, so that rounding to double never overflows.
  const double magnitude =
      std::isgreater(scaled, static_cast<long double>(largest)) ? largest : static_cast<double>(scaled);
  return signed_value(token.negative, magnitude);
}

std::int16_t convert_integer(std::string_view answer) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) -> unsigned char {
    return k < answer.size() ? static_cast<unsigned char>(answer[k]) : 0;
  };
  while (i < answer.size() && is_space(at(i))) {
    ++i;
  }
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') {
    negative = at(i) == '-';
    ++i;
  }
  std::uint32_t value = 0;  // unsigned, so that it wraps around without undefined behaviour
  for (; is_digit(at(i)); ++i) {
    value = value * 10U + static_cast<std::uint32_t>(at(i) - '0');
  }
  if (negative) {
    value = 0U - value;
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace coilcalc
