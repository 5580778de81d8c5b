#include "numbers/conversion.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "numbers/extended80.h"

namespace coilcalc {
namespace {

// An exponent part beyond this cannot change a result, and must not overflow.
constexpr std::int64_t exponent_saturation = std::int64_t{1} << 40;

const char* skip_space(const char* p, const char* end) {
  while (p != end && is_white_space(*p)) {
    ++p;
  }
  return p;
}

// One optional sign, + or -; whether it was a minus.
bool take_sign(const char*& p, const char* end) {
  if (p == end || (*p != '+' && *p != '-')) {
    return false;
  }
  return *p++ == '-';
}

// The value of a decimal digit; any other byte gives a value above 9.
constexpr unsigned digit_value(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// A run of decimal digits of the answer.
struct DigitRun {
  const char* begin;
  const char* end;
  [[nodiscard]] std::int64_t size() const { return end - begin; }
};

// The kept digits and the power of ten they are counted in.
struct KeptDigits {
  std::uint64_t digits;
  std::int64_t point_digits;
  std::int64_t dropped_integer_digits;
};

// Answers with more digits than are kept: the first 18 significant digits,
// leading zeros skipped. Integer digits dropped past them still count
// towards the magnitude; the fraction's digits up to the last one kept move
// the point.
KeptDigits keep_first_digits(DigitRun integer, DigitRun fraction) {
  std::uint64_t digits = 0;
  int kept = 0;
  const char* p = integer.begin;
  while (p != integer.end && *p == '0') {
    ++p;
  }
  for (; p != integer.end && kept < kept_digit_limit; ++p, ++kept) {
    digits = digits * 10 + digit_value(*p);
  }
  const std::int64_t dropped = integer.end - p;
  p = fraction.begin;
  if (kept == 0) {
    while (p != fraction.end && *p == '0') {
      ++p;
    }
  }
  for (; p != fraction.end && kept < kept_digit_limit; ++p, ++kept) {
    digits = digits * 10 + digit_value(*p);
  }
  return {digits, p - fraction.begin, dropped};
}

// The exponent part after its e or E: an optional sign and digits, none
// giving 0. Moves p past it.
std::int64_t exponent_part(const char*& p, const char* end) {
  const bool negative = take_sign(p, end);
  std::int64_t exponent = 0;
  for (; p != end && digit_value(*p) <= 9; ++p) {
    if (exponent < exponent_saturation) {
      exponent = exponent * 10 + digit_value(*p);
    }
  }
  return negative ? -exponent : exponent;
}

// Inline in convert_decimal too, where the token then stays in registers
// instead of going through memory.
[[gnu::always_inline]] inline DecimalToken tokenize(std::string_view answer) {
  DecimalToken token;
  const char* const start = answer.data();
  const char* const end = start + answer.size();
  const auto read_up_to = [&](const char* last) { token.read_size = static_cast<std::size_t>(last - start); };
  const char* p = skip_space(answer.data(), end);
  const char* const sign = p;
  token.negative = take_sign(p, end);
  if (p != sign) {
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (rest.starts_with("INF")) {
      token.kind = DecimalToken::Kind::infinity;
      read_up_to(p + 3);
      return token;
    }
    if (rest.starts_with("NAN")) {
      token.kind = DecimalToken::Kind::nan;
      read_up_to(p + 3);
      return token;
    }
  }

  // Digits with at most one point, their value accumulated as they come.
  // Up to 18 digits in all, every one is kept and the value is exact,
  // leading zeros adding nothing; longer runs wrap around here and are taken
  // again digit by digit.
  std::uint64_t digits = 0;
  const char* const first = p;
  const char* point = nullptr;
  for (; p != end; ++p) {
    const unsigned digit = digit_value(*p);
    if (digit <= 9) {
      digits = digits * 10 + digit;
    } else if (digit == digit_value('.') && point == nullptr) {
      point = p;
    } else {
      break;
    }
  }
  const DigitRun integer{first, point != nullptr ? point : p};
  const DigitRun fraction{point != nullptr ? point + 1 : p, p};
  const std::int64_t digit_count = integer.size() + fraction.size();
  if (digit_count == 0) {
    return token;
  }
  const KeptDigits kept =
      digit_count <= kept_digit_limit ? KeptDigits{digits, fraction.size(), 0} : keep_first_digits(integer, fraction);
  token.kind = DecimalToken::Kind::number;
  token.digits = kept.digits;
  token.point_digits = kept.point_digits;
  token.dropped_integer_digits = kept.dropped_integer_digits;

  p = fraction.end;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    token.exponent = exponent_part(p, end);
  }
  read_up_to(p);
  return token;
}

Conversion signed_value(bool negative, double magnitude) { return {negative ? -magnitude : magnitude, false}; }

// A plain decimal needs no extended scaling: with digits below 2^53 and at
// most four decimals, digits / 10^n is the binary64 quotient of two exact
// doubles, rounded once. Rounded first at 64 bits, as the extended scaling
// does, it would differ only where the quotient lay within 2^-12 units in
// the last place of a double's midpoint; the quotient's bits past the
// double's are a fraction r / 5^n, which lies at least 1 / (2 x 5^n) from
// one half, more than 2^-12 for 5^n < 2^11.
constexpr int plain_decimals_limit = 4;
constexpr std::array<double, plain_decimals_limit + 1> plain_divisors = {1, 10, 100, 1000, 10000};
constexpr std::uint64_t plain_digits_limit = std::uint64_t{1} << 53;

bool is_plain(const DecimalToken& token) {
  return token.kind == DecimalToken::Kind::number && token.exponent == 0 && token.dropped_integer_digits == 0 &&
         token.point_digits <= plain_decimals_limit && token.digits < plain_digits_limit;
}

Conversion scale_plain(const DecimalToken& token) {
  const double quotient =
      static_cast<double>(token.digits) / plain_divisors[static_cast<std::size_t>(token.point_digits)];
  return signed_value(token.negative, quotient);
}

// Every token but a plain decimal.
Conversion scale_generally(const DecimalToken& token) {
  constexpr double largest = std::numeric_limits<double>::max();
  switch (token.kind) {
    case DecimalToken::Kind::none:
      return signed_value(token.negative, 0.0);
    case DecimalToken::Kind::infinity:
      return signed_value(token.negative, std::numeric_limits<double>::infinity());
    case DecimalToken::Kind::nan:
      return {std::copysign(std::numeric_limits<double>::quiet_NaN(), token.negative ? -1.0 : 1.0), false};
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
  const std::int64_t power = decimal_power(token);
  if (power > extended_exponent_limit) {
    return signed_value(token.negative, std::numeric_limits<double>::infinity());
  }
  if (power < -extended_exponent_limit) {
    return signed_value(token.negative, 0.0);
  }
  const extended80::ScaledDouble scaled = extended80::scale_to_double(token.digits, static_cast<int>(power));
  if (scaled.overflow) {
    return {scaled.value, true};
  }
  // Above the largest double, the rounding gives the infinity: clamped.
  const double magnitude = scaled.value > largest ? largest : scaled.value;
  return signed_value(token.negative, magnitude);
}

Conversion scale(const DecimalToken& token) { return is_plain(token) ? scale_plain(token) : scale_generally(token); }

}  // namespace

DecimalToken tokenize_decimal(std::string_view answer) { return tokenize(answer); }

Conversion scale_decimal(const DecimalToken& token) { return scale(token); }

Conversion convert_decimal(std::string_view answer) { return scale(tokenize(answer)); }

std::int16_t convert_integer(std::string_view answer) {
  const char* const end = answer.data() + answer.size();
  const char* p = skip_space(answer.data(), end);
  const bool negative = take_sign(p, end);
  std::uint32_t value = 0;  // unsigned, so that it wraps around without undefined behaviour
  for (; p != end && digit_value(*p) <= 9; ++p) {
    value = value * 10U + digit_value(*p);
  }
  if (negative) {
    value = 0U - value;
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace coilcalc
