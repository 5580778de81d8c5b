#include "numbers/shortest.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "exact/bits.h"
#include "exact/fields.h"
#include "exact/unsigned.h"

namespace coilcalc {
namespace {

namespace binary64 = exact::binary64;

// Room for the scaled values: the smallest subnormal, 2^-1074, is scaled
// by 10^324 against a denominator of 2^1076, and one more digit's factor
// of 10: below 2^1100.
using Wide = exact::Unsigned<18>;

// The decimal digits of a value, most significant first, and the power of
// ten of the place just before the first: 0.d1 d2 ... x 10^point.
struct Digits {
  std::array<char, 17> digits;
  int count;
  int point;
};

Wide power_of_ten(int n) {
  Wide p(1);
  for (int i = 0; i < n; ++i) {
    p = p * 10;
  }
  return p;
}

// The free-format digit generation of Steele and White, with exact
// integers (Burger and Dybvig's form): the value is r / s, and the doubles
// next to it lie at (r + m_plus) / s and (r - m_minus) / s, twice as far
// as the midpoints that still read back as it. Digits are generated until
// the rest lies within the rounding interval; the interval's ends belong
// to it when the significand is even (a tie reads back as the even one).
Digits shortest_digits(std::uint64_t m, int e, bool narrower_below) {
  Wide r;
  Wide s;
  Wide m_plus;
  Wide m_minus;
  // The gap below a power of two is half the gap above it.
  const int below = narrower_below ? 1 : 0;
  if (e >= 0) {
    r = Wide(m) << (e + 1 + below);
    s = Wide(2) << below;
    m_plus = Wide(1) << (e + below);
    m_minus = Wide(1) << e;
  } else {
    r = Wide(m) << (1 + below);
    s = Wide(1) << (1 - e + below);
    m_plus = Wide(1) << below;
    m_minus = Wide(1);
  }
  const bool even = (m & 1) == 0;
  // Whether the interval's top, top / s, reaches 1.
  const auto reaches_one = [even](const Wide& top, const Wide& scale) { return even ? !(top < scale) : scale < top; };

  // An estimate of the decimal exponent from the binary one, log10(2) ~
  // 78913 / 2^18, then mended exactly.
  const int binary_point = e + 64 - std::countl_zero(m);
  int point = binary_point >= 0 ? (binary_point * 78913) >> 18 : -((-binary_point * 78913 + (1 << 18) - 1) >> 18);
  if (point >= 0) {
    s = exact::product<18>(s, power_of_ten(point));
  } else {
    const Wide scale = power_of_ten(-point);
    r = exact::product<18>(r, scale);
    m_plus = exact::product<18>(m_plus, scale);
    m_minus = exact::product<18>(m_minus, scale);
  }
  while (reaches_one(r + m_plus, s)) {
    s = s * 10;
    ++point;
  }
  // The top no higher than 10^(point - 1): one place less before the point.
  while (!reaches_one((r + m_plus) * 10, s)) {
    r = r * 10;
    m_plus = m_plus * 10;
    m_minus = m_minus * 10;
    --point;
  }

  Digits result{};
  result.point = point;
  for (;;) {
    r = r * 10;
    m_plus = m_plus * 10;
    m_minus = m_minus * 10;
    int digit = 0;
    while (!(r < s)) {
      r = r - s;
      ++digit;
    }
    const bool low = even ? !(m_minus < r) : r < m_minus;
    const bool high = reaches_one(r + m_plus, s);
    if (low || high) {
      // Both digits read back: the nearer, and at a tie the even one.
      const Wide twice = r + r;
      if (high && (!low || s < twice || (twice == s && digit % 2 == 1))) {
        ++digit;
      }
      result.digits[static_cast<std::size_t>(result.count++)] = static_cast<char>('0' + digit);
      return result;
    }
    result.digits[static_cast<std::size_t>(result.count++)] = static_cast<char>('0' + digit);
  }
}

char* write_exponent(int exponent, char* p) {
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) {
    *p++ = static_cast<char>('0' + magnitude / 100);
  }
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return p;
}

// The digits in fixed notation or with an exponent, whichever is shorter.
char* write_digits(const Digits& d, char* p) {
  const int exponent = d.point - 1;  // of the first digit
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const int exponent_size = 2 + (magnitude >= 100 ? 3 : 2);
  const int scientific_size = d.count + (d.count > 1 ? 1 : 0) + exponent_size;
  int fixed_size = 0;
  if (d.point <= 0) {
    fixed_size = 2 - d.point + d.count;  // "0." and zeros before the digits
  } else if (d.point >= d.count) {
    fixed_size = d.point;  // the digits and zeros up to the point
  } else {
    fixed_size = d.count + 1;
  }
  const char* const digits = d.digits.data();
  const auto count = static_cast<std::size_t>(d.count);
  if (fixed_size <= scientific_size) {
    if (d.point <= 0) {
      *p++ = '0';
      *p++ = '.';
      std::memset(p, '0', static_cast<std::size_t>(-d.point));
      p += -d.point;
      std::memcpy(p, digits, count);
      return p + count;
    }
    if (d.point >= d.count) {
      std::memcpy(p, digits, count);
      std::memset(p + count, '0', static_cast<std::size_t>(d.point - d.count));
      return p + d.point;
    }
    std::memcpy(p, digits, static_cast<std::size_t>(d.point));
    p += d.point;
    *p++ = '.';
    std::memcpy(p, digits + d.point, count - static_cast<std::size_t>(d.point));
    return p + (d.count - d.point);
  }
  *p++ = digits[0];
  if (d.count > 1) {
    *p++ = '.';
    std::memcpy(p, digits + 1, count - 1);
    p += d.count - 1;
  }
  return write_exponent(exponent, p);
}

}  // namespace

std::size_t format_shortest(double x, char* out) {
  const auto bits = bit_cast<std::uint64_t>(x);
  const bool negative = binary64::is_negative(bits);
  const int biased = binary64::biased_exponent(bits);
  if (biased == binary64::max_biased_exponent) {
    const char* const text =
        binary64::fraction(bits) != 0 ? (negative ? "-NAN" : "+NAN") : (negative ? "-INF" : "+INF");
    std::memcpy(out, text, 4);
    return 4;
  }
  char* p = out;
  if (negative) {
    *p++ = '-';
  }
  const auto [m, e] = binary64::decompose(bits);
  if (m == 0) {
    *p++ = '0';
    return static_cast<std::size_t>(p - out);
  }
  const bool narrower_below = m == binary64::hidden_bit && biased > 1;
  p = write_digits(shortest_digits(m, e, narrower_below), p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace coilcalc
