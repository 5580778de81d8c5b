#include "conversion.h"

#include <cmath>
#include <limits>

#include "extended80.h"
#include "fault.h"

namespace coilcalc {
namespace {

static_assert(std::numeric_limits<double>::is_iec559);

// Counts beyond this cannot change a result and must not overflow.
constexpr std::int64_t count_saturation = std::int64_t{1} << 40;

constexpr bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

void saturating_increment(std::int64_t& count) {
  if (count < count_saturation) {
    ++count;
  }
}

double signed_value(bool negative, double magnitude) { return negative ? -magnitude : magnitude; }

}  // namespace

namespace {

// Inline in convert_decimal, where the token then lives in registers.
[[gnu::always_inline]] inline DecimalToken tokenize(std::string_view answer) {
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

// Every token off the short path: no number, INF and NAN, exponent parts
// out of range, zero digits, and powers of ten beyond the short ones. Out
// of line, so that the short path saves no registers for it.
[[gnu::noinline]] double scale_generally(const DecimalToken& token) {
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
  const extended80::ScaledDouble scaled = extended80::scale_to_double(token.digits, static_cast<int>(power));
  if (scaled.overflow) {
    fault::stop(fault::Condition::overflow);
  }
  // Above the largest double, the rounding gives the infinity: clamped.
  const double magnitude = scaled.value > largest ? largest : scaled.value;
  return signed_value(token.negative, magnitude);
}

[[gnu::always_inline]] inline double scale(const DecimalToken& token) {
  // The answers of every day: an integer or decimals, without an exponent
  // part out of range.
  if (token.kind == DecimalToken::Kind::number && token.digits != 0 && token.exponent >= -extended_exponent_limit &&
      token.exponent <= extended_exponent_limit) {
    const std::int64_t power = token.exponent - token.point_digits + token.dropped_integer_digits;
    if (power <= 0 && power >= -extended80::short_power_limit) {
      return signed_value(token.negative, extended80::scale_short(token.digits, static_cast<int>(-power)));
    }
  }
  return scale_generally(token);
}

}  // namespace

DecimalToken tokenize_decimal(std::string_view answer) { return tokenize(answer); }

double scale_decimal(const DecimalToken& token) { return scale(token); }

double convert_decimal(std::string_view answer) { return scale(tokenize(answer)); }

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
