#include "format.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace coilcalc {
namespace {

constexpr int significand_bits = 52;
constexpr int exponent_bias = 1075;  // a double is m * 2^(biased - 1075)
constexpr std::uint64_t hidden_bit = std::uint64_t{1} << significand_bits;

// Digits of an unsigned integer, written backwards from end; returns the new
// start.
char* write_digits_backwards(std::uint64_t value, char* end) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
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

std::size_t right_aligned(const char* text, std::size_t length, char* out) {
  std::size_t padding = length < fixed3_width ? fixed3_width - length : 0;
  std::memset(out, ' ', padding);
  std::memcpy(out + padding, text, length);
  return padding + length;
}

}  // namespace

std::size_t format_fixed3(double x, char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> significand_bits) & 0x7FF);
  const std::uint64_t fraction = bits & (hidden_bit - 1);

  if (biased == 0x7FF) {
    const char* text = fraction != 0 ? (negative ? "-NAN" : "+NAN") : (negative ? "-INF" : "+INF");
    return right_aligned(text, 4, out);
  }

  const std::uint64_t m = biased == 0 ? fraction : (fraction | hidden_bit);
  const int e = (biased == 0 ? 1 : biased) - exponent_bias;

  std::array<char, fixed3_capacity> text{};
  char* const end = text.data() + text.size();
  char* start = nullptr;
  if (e >= 0) {
    // An integer: the decimals are zeros.
    char* const point = end - 4;
    std::memcpy(point, ".000", 4);
    start = e <= 10 ? write_digits_backwards(m << e, point) : write_wide_integer_backwards(m, e, point);
  } else {
    // m * 1000 < 2^63, so the value in thousandths splits exactly into an
    // integer part and a remainder of -e bits, rounded half to even.
    const std::uint64_t thousandths = m * 1000;
    const int shift = -e;
    std::uint64_t rounded = 0;
    if (shift < 64) {
      rounded = thousandths >> shift;
      const std::uint64_t remainder = thousandths & ((std::uint64_t{1} << shift) - 1);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (remainder > half || (remainder == half && (rounded & 1) != 0)) {
        ++rounded;
      }
    }  // else the value is below half a thousandth and rounds to zero
    char* p = end;
    std::uint64_t decimals = rounded % 1000;
    for (int d = 0; d < 3; ++d) {
      *--p = static_cast<char>('0' + decimals % 10);
      decimals /= 10;
    }
    *--p = '.';
    start = write_digits_backwards(rounded / 1000, p);
  }
  if (negative) {
    *--start = '-';
  }
  return right_aligned(start, static_cast<std::size_t>(end - start), out);
}

}  // namespace coilcalc
