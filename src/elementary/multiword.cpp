#include "multiword.h"

#include <bit>
#include <cstdint>

#include "exact/bits.h"
#include "sine_cosine_tables.h"

namespace coilcalc::elementary {
namespace {

constexpr std::uint64_t low_word = 0xffffffffU;

constexpr Fixed pi_over_two() {
  Fixed p;
  p.word[0] = 1;
  for (int i = 1; i < max_words; ++i) {
    p.word[i] = pi_over_two_fraction[i - 1];
  }
  return p;
}

constexpr Fixed half_pi = pi_over_two();

// Bit p of a counts from the top: bit 0 is the most significant bit of word
// 0, weighing 2^31. The 64 bits from bit p on, zeros beyond word n - 1.
std::uint64_t bits_at(const Fixed& a, int n, int p) {
  const auto word = [&a, n](int i) -> std::uint64_t { return i < n ? a.word[i] : 0; };
  const int i = p / 32;
  const int offset = p % 32;
  return (word(i) << (32 + offset)) | (word(i + 1) << offset) | (word(i + 2) >> (32 - offset));
}

// The first set bit, or -1 for zero.
int leading_bit(const Fixed& a, int n) {
  for (int i = 0; i < n; ++i) {
    if (a.word[i] != 0) {
      return 32 * i + std::countl_zero(a.word[i]);
    }
  }
  return -1;
}

// Any bit set from bit p on.
bool any_bit_from(const Fixed& a, int n, int p) {
  const int first = p / 32;
  if (first >= n) {
    return false;
  }
  if ((a.word[first] & (low_word >> (p % 32))) != 0) {
    return true;
  }
  for (int i = first + 1; i < n; ++i) {
    if (a.word[i] != 0) {
      return true;
    }
  }
  return false;
}

// 2^e times a 53-bit integer m with its top bit set, for -1022 <= e + 52 <= 1023.
double make_double(std::uint64_t m, int e) {
  const auto biased = static_cast<std::uint64_t>(e) + 52 + 1023;
  return bit_cast<double>((biased << 52) | (m & ((std::uint64_t{1} << 52) - 1)));
}

}  // namespace

Fixed add(const Fixed& a, const Fixed& b, int n) {
  Fixed s;
  std::uint64_t carry = 0;
  for (int i = n - 1; i >= 0; --i) {
    const std::uint64_t t = std::uint64_t{a.word[i]} + b.word[i] + carry;
    s.word[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  return s;
}

Fixed subtract(const Fixed& a, const Fixed& b, int n) {
  Fixed d;
  std::uint64_t borrow = 0;
  for (int i = n - 1; i >= 0; --i) {
    const std::uint64_t t = std::uint64_t{a.word[i]} - b.word[i] - borrow;
    d.word[i] = static_cast<std::uint32_t>(t);
    borrow = t >> 63;
  }
  return d;
}

Fixed multiply(const Fixed& a, const Fixed& b, int n) {
  // Column k gathers the products of words i + j = k; the high half of a
  // product belongs to column k - 1. Products beyond column n + 1 are left
  // out: together they weigh less than (2 n + 5) 2^-32 U.
  std::array<std::uint64_t, max_words + 2> column{};
  for (int i = 0; i < n; ++i) {
    if (a.word[i] == 0) {
      continue;
    }
    for (int j = 0; i + j <= n + 1 && j < n; ++j) {
      const std::uint64_t p = std::uint64_t{a.word[i]} * b.word[j];
      const int k = i + j;
      if (k <= n) {
        column[k] += p & low_word;
      }
      if (k >= 1) {
        column[k - 1] += p >> 32;
      }
    }
  }
  for (int k = n; k >= 1; --k) {
    column[k - 1] += column[k] >> 32;
  }
  Fixed product;
  for (int k = 0; k < n; ++k) {
    product.word[k] = static_cast<std::uint32_t>(column[k]);
  }
  return product;
}

Fixed divide(const Fixed& a, std::uint32_t d, int n) {
  Fixed q;
  std::uint64_t remainder = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t t = (remainder << 32) | a.word[i];
    q.word[i] = static_cast<std::uint32_t>(t / d);
    remainder = t % d;
  }
  return q;
}

bool is_zero(const Fixed& a, int n) { return leading_bit(a, n) < 0; }

FixedReduction reduce_quadrant(double x, int n) {
  // x = m 2^-s exactly, m < 2^53.
  const auto bits = bit_cast<std::uint64_t>(x);
  const auto exponent = static_cast<int>(bits >> 52);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int s = 1075 - exponent;
  // q = m times the first `length` words of 2/pi as an integer, little end
  // first; x 2/pi = q 2^-(32 length + s) within x 2^-(32 length) < 2^-32 U.
  const int length = n + 2;
  std::array<std::uint32_t, max_words + 8> q{};
  const std::uint64_t m_parts[2] = {m & low_word, m >> 32};
  for (int i = 0; i < length; ++i) {
    const std::uint64_t w = two_over_pi_fraction[length - 1 - i];
    std::uint64_t carry = 0;
    for (int k = 0; k < 2; ++k) {
      const std::uint64_t t = w * m_parts[k] + q[i + k] + carry;  // < 2^64
      q[i + k] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    for (int k = i + 2; carry != 0; ++k) {
      const std::uint64_t t = q[k] + carry;
      q[k] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  // The 32 bits of q from bit `from` (counted from the little end) on.
  const auto window = [&q](int from) -> std::uint32_t {
    if (from < 0) {
      return 0;
    }
    const int i = from / 32;
    const int shift = from % 32;
    const std::uint64_t pair = (std::uint64_t{q[i + 1]} << 32) | q[i];
    return static_cast<std::uint32_t>(pair >> shift);
  };
  const int point = 32 * length + s;  // the binary point of q
  FixedReduction out{};
  out.quadrant = window(point) & 3;
  Fixed fraction;
  for (int i = 1; i < n; ++i) {
    fraction.word[i] = window(point - 32 * i);
  }
  // A fraction of a half or more belongs to the next quadrant.
  if ((fraction.word[1] >> 31) != 0) {
    Fixed one;
    one.word[0] = 1;
    fraction = subtract(one, fraction, n);
    out.quadrant = (out.quadrant + 1) & 3;
    out.negative = true;
  }
  out.r = multiply(fraction, half_pi, n);
  return out;
}

double round_to_double(const Fixed& a, int n) {
  const int lead = leading_bit(a, n);
  const int e = 31 - lead - 52;  // the weight of the last bit kept
  std::uint64_t m = bits_at(a, n, lead) >> 11;
  const std::uint64_t next = bits_at(a, n, lead + 53);
  const bool round_bit = (next >> 63) != 0;
  const bool sticky = (next << 1) != 0 || any_bit_from(a, n, lead + 53 + 64);
  if (round_bit && (sticky || (m & 1) != 0)) {
    ++m;
    if (m >> 53 != 0) {
      return make_double(m >> 1, e + 1);
    }
  }
  return make_double(m, e);
}

DoubleDouble to_double_double(const Fixed& a, int n) {
  const int lead = leading_bit(a, n);
  const double hi = make_double(bits_at(a, n, lead) >> 11, 31 - lead - 52);
  const std::uint64_t rest = bits_at(a, n, lead + 53);
  if (rest == 0) {
    return {hi, 0};
  }
  const int skip = std::countl_zero(rest);
  const double lo = make_double(bits_at(a, n, lead + 53 + skip) >> 11, 31 - (lead + 53 + skip) - 52);
  return fast_two_sum(hi, lo);
}

}  // namespace coilcalc::elementary
