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

// The tables below hold the texts of 0 to 999.
constexpr std::size_t table_size = 1000;

// The point and three decimals of 0 to 999 thousandths: ".000" to ".999".
constexpr std::array<std::array<char, 4>, table_size> point_and_decimals = [] {
  std::array<std::array<char, 4>, table_size> texts{};
  for (std::size_t i = 0; i < table_size; ++i) {
    texts[i] = {'.', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                static_cast<char>('0' + i % 10)};
  }
  return texts;
}();

// The integer parts 0 to 999 as a result's text starts with them, for a
// positive and for a negative value: " 7", "85", "107", "-7", "-85", "-107".
// The space pads the shortest texts, " 0.000", to six characters. Entries
// of eight bytes: the address is then a shift of the index, where five-byte
// entries need a multiplication.
struct alignas(8) IntegerText {
  std::array<char, 4> text;
  std::uint8_t size;
};

constexpr std::array<std::array<IntegerText, table_size>, 2> integer_texts = [] {
  std::array<std::array<IntegerText, table_size>, 2> texts{};
  for (std::size_t negative = 0; negative < 2; ++negative) {
    for (std::size_t i = 0; i < table_size; ++i) {
      IntegerText& entry = texts[negative][i];
      const std::size_t digits = i < 10 ? 1 : i < 100 ? 2 : 3;
      const bool lead = negative == 1 || digits == 1;
      entry.size = static_cast<std::uint8_t>(digits + (lead ? 1 : 0));
      entry.text[0] = negative == 1 ? '-' : ' ';
      for (std::size_t k = entry.size, rest = i; k-- > entry.size - digits; rest /= 10) {
        entry.text[k] = static_cast<char>('0' + rest % 10);
      }
    }
  }
  return texts;
}();

// The text of a value held as a count of thousandths, at most 2^62, written
// straight into out: the sign, the integer digits, the point and three
// decimals. Below 1000 the text has six to eight characters, and comes
// whole from the two tables.
std::size_t write_thousandths(bool negative, std::uint64_t thousandths, char* out) {
  const std::uint64_t integer = thousandths / 1000;
  const std::array<char, 4>& fraction = point_and_decimals[thousandths % 1000];
  if (integer < table_size) [[likely]] {
    const IntegerText& whole = integer_texts[negative ? 1 : 0][static_cast<std::size_t>(integer)];
    std::memcpy(out, whole.text.data(), whole.text.size());  // bytes past its size the fraction overwrites
    std::memcpy(out + whole.size, fraction.data(), fraction.size());
    return whole.size + fraction.size();
  }
  // Four integer digits or more: eight characters at least, so no padding.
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

std::size_t right_aligned(const char* text, std::size_t length, char* out) {
  std::size_t padding = length < fixed3_width ? fixed3_width - length : 0;
  std::memset(out, ' ', padding);
  std::memcpy(out + padding, text, length);
  return padding + length;
}

// The doubles of 2^52 and above, which are integers, and the infinities and
// NaNs: rare in a result line, so kept out of the main path.
[[gnu::noinline]] std::size_t format_integer_or_special(std::uint64_t bits, char* out) {
  const bool negative = binary64::is_negative(bits);
  if (binary64::biased_exponent(bits) == binary64::max_biased_exponent) {
    const char* text = binary64::fraction(bits) != 0 ? (negative ? "-NAN" : "+NAN") : (negative ? "-INF" : "+INF");
    return right_aligned(text, 4, out);
  }
  const auto [m, e] = binary64::decompose(bits);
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
  const auto [m, e] = binary64::decompose(bits);
  if (e >= 0) {
    return format_integer_or_special(bits, out);
  }

  // The value in thousandths is m * 1000 / 2^shift, with m * 1000 < 2^63:
  // adding just under half of 2^shift, and one more when the quotient is odd,
  // then shifting rounds it half to even without error (the sum stays below
  // 2^63 + 2^62).
  const std::uint64_t thousandths = m * 1000;
  const int shift = -e;
  std::uint64_t rounded = 0;
  if (shift < 64) {
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t odd = (thousandths >> shift) & 1;
    rounded = (thousandths + (half - 1) + odd) >> shift;
  }  // else the value is below half a thousandth and rounds to zero
  return write_thousandths(binary64::is_negative(bits), rounded, out);
}

}  // namespace coilcalc
