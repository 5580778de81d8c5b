#include "format.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "exact/bits.h"

namespace coilcalc {
namespace {

constexpr int significand_bits = 52;
constexpr int exponent_bias = 1075;  // a double is m * 2^(biased - 1075)
constexpr std::uint64_t hidden_bit = std::uint64_t{1} << significand_bits;

// "00" to "99", for writing digits two at a time.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void write_pair(std::uint64_t value_below_100, char* at) {
  std::memcpy(at, &digit_pairs[static_cast<std::size_t>(2 * value_below_100)], 2);
}

// Digits of an unsigned integer, written backwards from end; returns the new
// start.
char* write_digits_backwards(std::uint64_t value, char* end) {
  while (value >= 100) {
    end -= 2;
    write_pair(value % 100, end);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    write_pair(value, end);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// The decimal digits of m * 2^shift, an integer too wide for 64 bits (only
// doubles of 2^63 and above get here), written backwards from end.
char* write_wide_integer_backwards(std::uint64_t m, int shift, char* end) {
  // 32-bit limbs, least significant first; 2^1024 needs 32 of them.
  std::array<std::uint32_t, 34> limbs{};
  const int word_shift = shift / 32;
  const int bit_shift = shift % 32;
  const std::uint64_t low = m << bit_shift;
  const std::uint64_t high = bit_shift == 0 ? 0 : m >> (64 - bit_shift);
  const auto first = static_cast<std::size_t>(word_shift);
  limbs[first] = static_cast<std::uint32_t>(low);
  limbs[first + 1] = static_cast<std::uint32_t>(low >> 32);
  limbs[first + 2] = static_cast<std::uint32_t>(high);
  std::size_t used = first + 3;

  for (;;) {
    while (used > 0 && limbs[used - 1] == 0) {
      --used;
    }
    if (used == 0) {
      return end;
    }
    // Divide by 10^9 and write the remainder as nine digits, or fewer for
    // the most significant chunk.
    std::uint64_t remainder = 0;
    for (std::size_t k = used; k-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs[k];
      limbs[k] = static_cast<std::uint32_t>(current / 1000000000U);
      remainder = current % 1000000000U;
    }
    bool more = false;
    for (std::size_t k = 0; k < used; ++k) {
      more = more || limbs[k] != 0;
    }
    if (more) {
      for (int d = 0; d < 9; ++d) {
        *--end = static_cast<char>('0' + remainder % 10);
        remainder /= 10;
      }
    } else {
      return write_digits_backwards(remainder, end);
    }
  }
}

// The text of a value held as a count of thousandths, at most 2^62, written
// straight into out: the integer digits, the point and three decimals, after
// the sign. The shortest such text, 0.000, has five characters, so one space
// at most pads it to six.
std::size_t write_thousandths(bool negative, std::uint64_t thousandths, char* out) {
  const std::uint64_t integer = thousandths / 1000;
  const std::uint64_t decimals = thousandths % 1000;
  std::size_t integer_digits = 1;
  for (std::uint64_t bound = 10; integer >= bound; bound *= 10) {  // integer < 10^16: no overflow
    ++integer_digits;
  }
  char* p = out;
  if ((negative ? 1 : 0) + integer_digits + 4 < fixed3_width) {
    *p++ = ' ';
  }
  if (negative) {
    *p++ = '-';
  }
  char* const point = p + integer_digits;
  write_digits_backwards(integer, point);
  point[0] = '.';
  point[1] = static_cast<char>('0' + decimals / 100);
  write_pair(decimals % 100, point + 2);
  return static_cast<std::size_t>(point + 4 - out);
}

std::size_t right_aligned(const char* text, std::size_t length, char* out) {
  std::size_t padding = length < fixed3_width ? fixed3_width - length : 0;
  std::memset(out, ' ', padding);
  std::memcpy(out + padding, text, length);
  return padding + length;
}

// The doubles of 2^52 and above, which are integers, and the infinities and
// NaNs: rare in a result line, so kept out of the main path.
[[gnu::noinline]] std::size_t format_integer_or_special(bool negative, int biased, std::uint64_t fraction, char* out) {
  if (biased == 0x7FF) {
    const char* text = fraction != 0 ? (negative ? "-NAN" : "+NAN") : (negative ? "-INF" : "+INF");
    return right_aligned(text, 4, out);
  }
  const std::uint64_t m = fraction | hidden_bit;
  const int e = biased - exponent_bias;
  std::array<char, fixed3_capacity> text{};
  char* const end = text.data() + text.size();
  char* const point = end - 4;
  std::memcpy(point, ".000", 4);
  char* start = e <= 10 ? write_digits_backwards(m << e, point) : write_wide_integer_backwards(m, e, point);
  if (negative) {
    *--start = '-';
  }
  return right_aligned(start, static_cast<std::size_t>(end - start), out);
}

}  // namespace

std::size_t format_fixed3(double x, char* out) {
  const auto bits = bit_cast<std::uint64_t>(x);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> significand_bits) & 0x7FF);
  const std::uint64_t fraction = bits & (hidden_bit - 1);

  const int e = (biased == 0 ? 1 : biased) - exponent_bias;
  if (e >= 0) {
    return format_integer_or_special(negative, biased, fraction, out);
  }

  // The value in thousandths is m * 1000 / 2^shift, with m * 1000 < 2^63:
  // adding just under half of 2^shift, and one more when the quotient is odd,
  // then shifting rounds it half to even without error (the sum stays below
  // 2^63 + 2^62).
  const std::uint64_t m = biased == 0 ? fraction : (fraction | hidden_bit);
  const std::uint64_t thousandths = m * 1000;
  const int shift = -e;
  std::uint64_t rounded = 0;
  if (shift < 64) {
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t odd = (thousandths >> shift) & 1;
    rounded = (thousandths + (half - 1) + odd) >> shift;
  }  // else the value is below half a thousandth and rounds to zero
  return write_thousandths(negative, rounded, out);
}

}  // namespace coilcalc
