#include "numbers/extended80.h"

#include <array>
#include <bit>
#include <cstddef>

#include "exact/rounding.h"
#include "exact/unsigned.h"

namespace coilcalc::extended80 {
namespace {

using exact::uint128;
using exact::extended::integer_bit;
using exact::extended::max_exponent;
using exact::extended::min_exponent;

constexpr std::uint64_t low_32_bits = 0xffffffff;

// The quotient of two numbers, the divisor's trailing zeros shifted out,
// and the remainder.
struct Division {
  std::uint64_t quotient;
  std::uint64_t remainder;
  std::uint64_t divisor;

  // Whether the remainder rounds the quotient to nearest up. For a quotient
  // of two significands it is never exactly half the divisor, which would
  // take more factors of two in the divisor than its 64 bits hold; and a
  // quotient of 64 bits all set never rounds up, so no carry leaves them.
  [[nodiscard]] constexpr bool rounds_up() const { return remainder > divisor - remainder; }
};

// (top x 2^32 + low) / divisor, as exact::divide_by_short gives it.
constexpr Division divide_by_short(std::uint64_t top, std::uint64_t low, std::uint64_t divisor) {
  const exact::ShortQuotient q = exact::divide_by_short(top, low, divisor);
  return {q.quotient, q.remainder, divisor};
}

// The short path of scale_to_double, for the powers of everyday answers: an
// integer, exact, or decimals, digits / 10^n for n up to 13. 10^n is
// 5^n x 2^n with 5^n below 2^31: its significand ends in 33 zeros or more,
// so that a numerator shifted by 31 bits at most stays in 96 bits, and the
// quotient takes two 64-bit divisions. Both operands are normal and the
// result lies far inside both ranges: the roundings need no range checks.
constexpr int short_power_limit = 13;

struct ShortPower {
  std::uint64_t significand;  // of 10^n
  std::uint64_t odd;          // 5^n
  int shift;                  // of a numerator that is not the smaller significand
  int exponent;               // of 10^n
};

using ShortPowers = std::array<ShortPower, std::size_t{short_power_limit} + 1>;  // 10^0 to 10^short_power_limit

constexpr ShortPowers make_short_powers() {
  ShortPowers powers{};
  std::uint64_t power = 1;
  for (ShortPower& entry : powers) {
    const int lead = std::countl_zero(power);
    const std::uint64_t significand = power << lead;
    const int zeros = std::countr_zero(significand);
    entry = {significand, significand >> zeros, 63 - zeros, 63 - lead};
    power *= 10;
  }
  return powers;
}

constexpr ShortPowers short_powers = make_short_powers();

// digits x 10^-n for nonzero digits and 0 <= n <= short_power_limit, as
// scale_to_double gives it.
constexpr double scale_short(std::uint64_t digits, int n) {
  const int lead = std::countl_zero(digits);
  const std::uint64_t significand = digits << lead;
  if (n == 0) {
    return exact::round_normal_to_double(significand, -lead);
  }
  const ShortPower& divisor = short_powers[static_cast<std::size_t>(n)];
  const int smaller = significand < divisor.significand ? 1 : 0;
  const int shift = divisor.shift + smaller;  // 0 to 31
  const Division q = divide_by_short(significand >> (32 - shift), (significand << shift) & low_32_bits, divisor.odd);
  return exact::round_normal_to_double(q.quotient + static_cast<std::uint64_t>(q.rounds_up()),
                                       -lead - divisor.exponent - smaller);
}

// A finite nonzero value with its integer bit set, subnormals shifted up:
// significand x 2^(exponent - 63).
struct Normalized {
  std::uint64_t significand;
  int exponent;
};

constexpr Normalized normalize(Value x) {
  if (x.biased_exponent != 0) {
    return {x.significand, x.biased_exponent - exponent_bias};
  }
  const int shift = std::countl_zero(x.significand);
  return {x.significand << shift, min_exponent - shift};
}

// m / 2^shift, with bit 0 set when a set bit was shifted out, so that a
// rounding of the result still sees it.
constexpr uint128 shift_right_sticky(uint128 m, int shift) {
  if (shift >= 128) {
    return static_cast<uint128>(m != 0);
  }
  const bool dropped = (m & ((uint128{1} << shift) - 1)) != 0;
  return (m >> shift) | static_cast<uint128>(dropped);
}

// The high 64 bits of m, rounded to nearest even by the low 64.
constexpr std::uint64_t round_high_half(uint128 m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  const auto low = static_cast<std::uint64_t>(m);
  const bool up = low > integer_bit || (low == integer_bit && (high & 1) != 0);
  return high + static_cast<std::uint64_t>(up);
}

// m x 2^(exponent - 127) rounded once to the format: m has bit 127 set, and
// its bit 0 stands also for any set bits below it.
constexpr Value round(uint128 m, int exponent) {
  int biased = 0;
  if (exponent > max_exponent) {
    return infinity;
  }
  if (exponent < min_exponent) {
    m = shift_right_sticky(m, min_exponent - exponent);
  } else {
    biased = exponent + exponent_bias;
  }
  const auto truncated = static_cast<std::uint64_t>(m >> 64);
  std::uint64_t significand = round_high_half(m);
  if (significand < truncated) {
    // Carried out of 64 bits: 2^64 is the integer bit one place up; past
    // the largest finite value that is the infinity's own encoding.
    significand = integer_bit;
    ++biased;
  } else if (biased == 0 && significand == integer_bit) {
    biased = 1;  // the largest subnormal rounded up to the smallest normal
  }
  return {significand, static_cast<std::uint16_t>(biased)};
}

// 10^4928, the largest power the tables hold exactly, has 16,371 bits.
using PowerInteger = exact::Unsigned<256>;

// An integer rounded once to the format (all of them normal): its leading
// 128 bits, and whether any below is set.
constexpr Value rounded(const PowerInteger& n) {
  const int length = n.bit_length();
  const int cut = length - 128;
  const uint128 top = uint128{n.bits_at(cut + 64)} << 64 | n.bits_at(cut);
  return round(top | static_cast<uint128>(n.any_below(cut)), length - 1);
}

struct PowerTables {
  std::array<Value, 32> small;   // 10^0 to 10^31, exact up to 10^27
  std::array<Value, 155> large;  // 10^0, 10^32, ..., 10^4928
};

constexpr PowerTables make_power_tables() {
  PowerTables tables{};
  PowerInteger power(1);
  for (Value& entry : tables.small) {
    entry = rounded(power);
    power = power * 10;
  }
  constexpr std::uint64_t ten_to_16 = 10'000'000'000'000'000;
  power = PowerInteger(1);
  for (std::size_t i = 0; i < tables.large.size(); ++i) {
    tables.large[i] = rounded(power);
    if (i + 1 < tables.large.size()) {
      power = power * ten_to_16 * ten_to_16;
    }
  }
  return tables;
}

constexpr PowerTables power_tables = make_power_tables();

// The quotient of two significands with its top bit set, the divisor with
// its trailing zeros shifted out of both (the numerator has at least 63),
// and the remainder. An odd part of 32 bits or fewer, as that of every
// power of ten up to 10^13, takes two 64-bit divisions; a longer one a
// 128-bit division.
Division divide_significands(std::uint64_t dividend, std::uint64_t divisor, bool smaller) {
  const int zeros = std::countr_zero(divisor);
  divisor >>= zeros;
  const uint128 numerator = (uint128{dividend} << (smaller ? 64 : 63)) >> zeros;
  if (divisor > low_32_bits) {
    const auto quotient = static_cast<std::uint64_t>(numerator / divisor);
    return {quotient, static_cast<std::uint64_t>(numerator - uint128{quotient} * divisor), divisor};
  }
  return divide_by_short(static_cast<std::uint64_t>(numerator >> 32),
                         static_cast<std::uint64_t>(numerator) & low_32_bits, divisor);
}

}  // namespace

Value from_integer(std::uint64_t n) {
  if (n == 0) {
    return {};
  }
  const int shift = std::countl_zero(n);
  return {n << shift, static_cast<std::uint16_t>(63 - shift + exponent_bias)};
}

Value multiply(Value a, Value b) {
  if (a.significand == 0 || b.significand == 0) {
    return {};
  }
  const Normalized x = normalize(a);
  const Normalized y = normalize(b);
  uint128 product = uint128{x.significand} * y.significand;
  int exponent = x.exponent + y.exponent;
  if ((product >> 127) != 0) {
    ++exponent;
  } else {
    product <<= 1;
  }
  return round(product, exponent);
}

Value divide(Value a, Value b) {
  if (a.significand == 0) {
    return {};
  }
  const Normalized x = normalize(a);
  const Normalized y = normalize(b);
  const bool smaller = x.significand < y.significand;
  const Division q = divide_significands(x.significand, y.significand, smaller);
  // The bits below the quotient as far as rounding asks: the half bit and
  // the sticky bit.
  const std::uint64_t below = q.remainder == 0 ? 0 : (q.rounds_up() ? integer_bit : 0) | 1;
  return round(uint128{q.quotient} << 64 | below, x.exponent - y.exponent - (smaller ? 1 : 0));
}

Value power_of_ten(int n) {
  const auto index = static_cast<std::size_t>(n);
  const Value small = power_tables.small[index % 32];
  if (index < 32) {
    return small;
  }
  return multiply(power_tables.large[index / 32], small);
}

Value scale(std::uint64_t digits, int power) {
  const Value value = from_integer(digits);
  return power >= 0 ? multiply(value, power_of_ten(power)) : divide(value, power_of_ten(-power));
}

double to_double(Value x) {
  // The subnormals share the exponent of biased 1; the infinity lies beyond
  // the doubles, as the largest finite values do.
  const int biased = x.biased_exponent == 0 ? 1 : x.biased_exponent;
  return exact::round_to_double(x.significand, biased - exponent_bias - (exact::extended::significand_width - 1));
}

namespace {

// Out of line, so that the short paths save no registers for it.
[[gnu::noinline]] ScaledDouble scale_to_double_generally(std::uint64_t digits, int power) {
  const Value x = scale(digits, power);
  return {to_double(x), is_infinite(x)};
}

}  // namespace

ScaledDouble scale_to_double(std::uint64_t digits, int power) {
  if (digits != 0 && power <= 0 && power >= -short_power_limit) {
    return {scale_short(digits, -power), false};
  }
  return scale_to_double_generally(digits, power);
}

}  // namespace coilcalc::extended80
