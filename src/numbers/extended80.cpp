#include "extended80.h"

#include <array>
#include <bit>
#include <cstddef>
#include <limits>

namespace coilcalc::extended80 {
namespace {

__extension__ using uint128 = unsigned __int128;

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t low_32_bits = 0xffffffff;
// The exponents of the integer bit of normal values, unbiased.
constexpr int min_exponent = 1 - exponent_bias;
constexpr int max_exponent = exponent_bias;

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

// A power of ten exactly, in little-endian 64-bit words, at compile time:
// 10^4928, the largest table entry, has 16,371 bits.
class ExactInteger {
 public:
  constexpr explicit ExactInteger(std::uint64_t n) { words_[0] = n; }

  constexpr void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const uint128 product = uint128{words_[i]} * factor + carry;
      words_[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) {
      words_[size_++] = carry;
    }
  }

  // The value rounded once to the format (all of them normal).
  [[nodiscard]] constexpr Value rounded() const {
    const auto word = [&](std::size_t from_top) { return from_top < size_ ? words_[size_ - 1 - from_top] : 0; };
    const int lead = std::countl_zero(word(0));
    // The top 128 bits from the leading one, and whether any below is set.
    uint128 top = (uint128{word(0)} << 64 | word(1)) << lead;
    std::uint64_t rest = word(2);
    if (lead != 0) {
      top |= rest >> (64 - lead);
      rest <<= lead;
    }
    bool sticky = rest != 0;
    for (std::size_t i = 3; i < size_; ++i) {
      sticky = sticky || word(i) != 0;
    }
    const int bit_length = static_cast<int>(64 * size_) - lead;
    return round(top | static_cast<uint128>(sticky), bit_length - 1);
  }

 private:
  std::array<std::uint64_t, 258> words_{};
  std::size_t size_ = 1;
};

struct PowerTables {
  std::array<Value, 32> small;   // 10^0 to 10^31, exact up to 10^27
  std::array<Value, 155> large;  // 10^0, 10^32, ..., 10^4928
};

constexpr PowerTables make_power_tables() {
  PowerTables tables{};
  ExactInteger power(1);
  for (Value& entry : tables.small) {
    entry = power.rounded();
    power.multiply(10);
  }
  constexpr std::uint64_t ten_to_16 = 10'000'000'000'000'000;
  power = ExactInteger(1);
  for (std::size_t i = 0; i < tables.large.size(); ++i) {
    tables.large[i] = power.rounded();
    if (i + 1 < tables.large.size()) {
      power.multiply(ten_to_16);
      power.multiply(ten_to_16);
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
  constexpr int double_max_exponent = 1023;
  constexpr int double_min_exponent = -1022;
  const int exponent = x.biased_exponent - exponent_bias;
  if (exponent >= double_min_exponent && exponent <= double_max_exponent) {
    return round_normal_to_double(x.significand, exponent);
  }
  if (exponent > double_max_exponent) {
    return std::numeric_limits<double>::infinity();  // the extended infinity too
  }
  if (x.significand == 0) {
    return 0.0;
  }
  // Subnormal: the value in units of 2^-1074, rounded once; rounding up from
  // the largest subnormal gives the smallest normal double's bits.
  const Normalized v = normalize(x);
  const int shift = double_min_exponent - 52 + 63 - v.exponent;
  return bit_cast<double>(round_high_half(shift_right_sticky(uint128{v.significand} << 64, shift)));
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
