#include "numbers/format.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "exact/bits.h"
#include "exact/fields.h"
#include "exact/unsigned.h"

namespace coilcalc {
namespace {

namespace binary64 = exact::binary64;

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
// doubles of 2^63 and above get here), written backwards from end: nine at
// a time, the remainders of divisions by 10^9, and the last chunk without
// leading zeros.
char* write_wide_integer_backwards(std::uint64_t m, int shift, char* end) {
  // A double is below 2^1024: sixteen words.
  exact::Unsigned<16> value = exact::Unsigned<16>(m) << shift;
  for (;;) {
    std::uint32_t chunk = value.divide(1'000'000'000);
    if (value.is_zero()) {
      return write_digits_backwards(chunk, end);
    }
    for (int d = 0; d < 9; ++d) {
      *--end = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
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

namespace format_detail {

// Four integer digits or more: eight characters at least, so no padding.
std::size_t write_wide_thousandths(bool negative, std::uint64_t thousandths, char* out) {
  const std::uint64_t integer = thousandths / 1000;
  const std::array<char, 4>& fraction = point_and_decimals[thousandths % 1000];
  std::size_t integer_digits = 4;
  for (std::uint64_t bound = 10000; integer >= bound; bound *= 10) {  // integer < 10^16: no overflow
    ++integer_digits;
  }
  char* p = out;
  if (negative) {
    *p++ = '-';
  }
  char* const point = p + integer_digits;
  write_digits_backwards(integer, point);
  std::memcpy(point, fraction.data(), fraction.size());
  return static_cast<std::size_t>(point + fraction.size() - out);
}

std::size_t format_rare_double(std::uint64_t bits, char* out) {
  const bool negative = binary64::is_negative(bits);
  const auto [m, e] = binary64::decompose(bits);
  if (e < 0) {  // below 2^-11, under half a thousandth
    return write_small_thousandths(negative, 0, out);
  }
  if (binary64::biased_exponent(bits) == binary64::max_biased_exponent) {
    const char* text = binary64::fraction(bits) != 0 ? (negative ? "-NAN" : "+NAN") : (negative ? "-INF" : "+INF");
    return right_aligned(text, 4, out);
  }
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

}  // namespace format_detail
}  // namespace coilcalc
