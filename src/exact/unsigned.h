// A fixed-width unsigned integer of 64-bit words, least significant first:
// the one exact representation of the program. It builds the extended
// format's powers of ten at compile time, gives the digits of the widest
// doubles, and carries the argument reduction and the accurate paths of the
// sine, cosine and arctangent.
//
// Fixed point is this integer with an implied binary point: a value with f
// bits after the point is the integer n standing for n x 2^-f. Sums and
// differences are those of the integers; truncated_product keeps the
// product's f low bits out; to_double(-f) rounds the value.
//
// Arithmetic wraps modulo 2^width, as unsigned integers do. Products and
// divisions run over the nonzero words only, so that a small value in a
// wide type costs little.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "exact/rounding.h"

namespace coilcalc::exact {

__extension__ using uint128 = unsigned __int128;

// (top x 2^32 + low) / divisor for a divisor below 2^32, top below
// divisor x 2^32 and low below 2^32: two 64-bit divisions, and no call of
// a 128-bit division.
struct ShortQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

constexpr ShortQuotient divide_by_short(std::uint64_t top, std::uint64_t low, std::uint64_t divisor) {
  const std::uint64_t lower = (top % divisor) << 32 | low;
  return {(top / divisor) << 32 | lower / divisor, lower % divisor};
}

template <std::size_t Words>
class Unsigned {
  static_assert(Words > 0);

 public:
  static constexpr int width = 64 * static_cast<int>(Words);

  constexpr Unsigned() = default;
  constexpr explicit Unsigned(std::uint64_t value) { words_[0] = value; }
  // The low words of a wider integer, or a narrower one with zeros above.
  template <std::size_t Other>
  constexpr explicit Unsigned(const Unsigned<Other>& other) : Unsigned(other.template window<Words>(0)) {}

  // The word of weight 2^(64 i); zero beyond the top.
  [[nodiscard]] constexpr std::uint64_t word(std::size_t i) const { return i < Words ? words_[i] : 0; }
  constexpr void set_word(std::size_t i, std::uint64_t value) { words_[i] = value; }
  // Sets the bit of weight 2^position, for 0 <= position < width.
  constexpr void set_bit(int position) {
    words_[static_cast<std::size_t>(position / 64)] |= std::uint64_t{1} << (position % 64);
  }

  [[nodiscard]] constexpr bool is_zero() const { return significant_words() == 0; }
  // The number of bits up to the leading one; 0 for zero.
  [[nodiscard]] constexpr int bit_length() const {
    const std::size_t n = significant_words();
    return n == 0 ? 0 : 64 * static_cast<int>(n) - std::countl_zero(words_[n - 1]);
  }

  // The 64 bits from the bit of weight 2^position up, for any position:
  // zeros stand beyond either end.
  [[nodiscard]] constexpr std::uint64_t bits_at(int position) const {
    const int index = position >> 6;  // rounded down, also below zero
    const int offset = position & 63;
    const std::uint64_t low = word_at(index) >> offset;
    return offset == 0 ? low : low | word_at(index + 1) << (64 - offset);
  }
  // Whether a bit of weight below 2^position is set.
  [[nodiscard]] constexpr bool any_below(int position) const {
    for (int index = 0; 64 * index < position && index < static_cast<int>(Words); ++index) {
      const int bits = position - 64 * index;
      const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
      if ((word_at(index) & mask) != 0) {
        return true;
      }
    }
    return false;
  }
  // floor(this / 2^position) modulo 2^(64 To): the To words from the bit of
  // weight 2^position up. A negative position shifts left.
  template <std::size_t To>
  [[nodiscard]] constexpr Unsigned<To> window(int position) const {
    Unsigned<To> w;
    for (std::size_t i = 0; i < To; ++i) {
      w.words_[i] = bits_at(position + 64 * static_cast<int>(i));
    }
    return w;
  }
  // this modulo 2^count.
  [[nodiscard]] constexpr Unsigned low_bits(int count) const {
    Unsigned low = *this;
    for (std::size_t i = 0; i < Words; ++i) {
      const int bits = count - 64 * static_cast<int>(i);
      if (bits <= 0) {
        low.words_[i] = 0;
      } else if (bits < 64) {
        low.words_[i] &= (std::uint64_t{1} << bits) - 1;
      }
    }
    return low;
  }

  // this / divisor for 0 < divisor < 2^32, in place; returns the remainder.
  constexpr std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = significant_words(); i-- > 0;) {
      const ShortQuotient q = divide_by_short(remainder << 32 | words_[i] >> 32, words_[i] & 0xffffffff, divisor);
      words_[i] = q.quotient;
      remainder = q.remainder;
    }
    return static_cast<std::uint32_t>(remainder);
  }

  // this x 2^exponent rounded to the nearest binary64, ties to even.
  [[nodiscard]] double to_double(int exponent = 0) const {
    const int length = bit_length();
    if (length <= 64) {
      return round_to_double(words_[0], exponent);
    }
    const int cut = length - 64;
    return round_to_double(bits_at(cut), exponent + cut, any_below(cut));
  }

  friend constexpr bool operator==(const Unsigned& a, const Unsigned& b) { return compare(a, b) == 0; }
  friend constexpr bool operator<(const Unsigned& a, const Unsigned& b) { return compare(a, b) < 0; }
  friend constexpr Unsigned operator+(Unsigned a, const Unsigned& b) {
    a.add_with_carry(b, false, false);
    return a;
  }
  friend constexpr Unsigned operator-(Unsigned a, const Unsigned& b) {
    a.add_with_carry(b, true, true);
    return a;
  }
  friend constexpr Unsigned operator<<(const Unsigned& a, int bits) { return a.window<Words>(-bits); }
  friend constexpr Unsigned operator>>(const Unsigned& a, int bits) { return a.window<Words>(bits); }

 private:
  // How many words up to the most significant nonzero one.
  [[nodiscard]] constexpr std::size_t significant_words() const {
    std::size_t n = Words;
    while (n > 0 && words_[n - 1] == 0) {
      --n;
    }
    return n;
  }

  // this + (complement ? ~other : other) + carry modulo 2^width: the one
  // loop of the sum and, with the complement and a carry in, of the
  // difference.
  constexpr void add_with_carry(const Unsigned& other, bool complement, bool carry) {
    for (std::size_t i = 0; i < Words; ++i) {
      const std::uint64_t addend = complement ? ~other.words_[i] : other.words_[i];
      const uint128 sum = uint128{words_[i]} + addend + static_cast<std::uint64_t>(carry);
      words_[i] = static_cast<std::uint64_t>(sum);
      carry = (sum >> 64) != 0;
    }
  }

  [[nodiscard]] constexpr std::uint64_t word_at(int index) const {
    return index >= 0 && index < static_cast<int>(Words) ? words_[static_cast<std::size_t>(index)] : 0;
  }

  static constexpr int compare(const Unsigned& a, const Unsigned& b) {
    for (std::size_t i = Words; i-- > 0;) {
      if (a.words_[i] != b.words_[i]) {
        return a.words_[i] < b.words_[i] ? -1 : 1;
      }
    }
    return 0;
  }

  template <std::size_t>
  friend class Unsigned;
  template <std::size_t Result, std::size_t A, std::size_t B>
  friend constexpr Unsigned<Result> product(const Unsigned<A>& a, const Unsigned<B>& b);

  // A plain array: the compile-time power tables count every call as a step
  // of the compiler's evaluation, and std::array's operator[] is a call.
  std::uint64_t words_[Words] = {};
};

// a x b modulo 2^(64 Result): the full product for Result = A + B words.
// The one loop of multiplication: a times each word of b, added in, so the
// shorter factor second makes the fewer rows.
template <std::size_t Result, std::size_t A, std::size_t B>
constexpr Unsigned<Result> product(const Unsigned<A>& a, const Unsigned<B>& b) {
  Unsigned<Result> p;
  const std::size_t a_words = a.significant_words();
  const std::size_t b_words = b.significant_words();
  for (std::size_t i = 0; i < b_words && i < Result; ++i) {
    std::uint64_t carry = 0;
    std::size_t j = 0;
    for (; j < a_words && i + j < Result; ++j) {
      const uint128 t = uint128{a.words_[j]} * b.words_[i] + p.words_[i + j] + carry;
      p.words_[i + j] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    if (i + j < Result) {
      p.words_[i + j] = carry;
    }
  }
  return p;
}

template <std::size_t A, std::size_t B>
constexpr Unsigned<A + B> full_product(const Unsigned<A>& a, const Unsigned<B>& b) {
  return product<A + B>(a, b);
}

// a x factor modulo 2^width.
template <std::size_t Words>
constexpr Unsigned<Words> operator*(const Unsigned<Words>& a, std::uint64_t factor) {
  return product<Words>(a, Unsigned<1>(factor));
}

// The product of two fixed-point numbers with `fraction` bits after the
// point, truncated to as many: at most one unit of the last place below the
// exact product, which must fit the width.
template <std::size_t Words>
constexpr Unsigned<Words> truncated_product(const Unsigned<Words>& a, const Unsigned<Words>& b, int fraction) {
  return full_product(a, b).template window<Words>(fraction);
}

}  // namespace coilcalc::exact
