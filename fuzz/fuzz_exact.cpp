// The exact room against GMP and MPFR on arbitrary bits. An input is two
// integers of four words (32 bytes each, little-endian), then a divisor
// (4 bytes), a bit position (2 bytes), a binary exponent (2 bytes) and a
// byte whose low bit is the sticky bit; what is missing reads as zeros.
// Every operation of the wide integer must give GMP's value modulo its
// width, and each rounding to binary64 MPFR's.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "exact/rounding.h"
#include "exact/unsigned.h"
#include "exact_reference.h"
#include "finding.h"

namespace {

using coilcalc::exact::Unsigned;
using coilcalc::testing::hex;
using coilcalc::testing::Mpz;
using Integer = Unsigned<4>;

// One decoded case. Every check receives it whole, so a mismatch in any operation can be reported
// with all the operands that led to it.
struct Input {
  Integer a;
  Integer b;
  std::uint32_t divisor;
  int position;  // -100 to 411: below, inside and beyond the integers
  int exponent;  // -1400 to 1159: every edge of the doubles, for 1 to 256 bits
  bool sticky;
};

// The buffer's 73 bytes are 32 + 32 + 4 + 2 + 2 + 1. It starts as zeros and the copy stops at the
// shorter length, so a short input leaves zeros in the later fields and bytes past the 73rd are
// ignored.
Input read(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[73] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  Input in{};
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + 8 * i, 8);
    in.a.set_word(i, word);
    std::memcpy(&word, bytes + 32 + 8 * i, 8);
    in.b.set_word(i, word);
  }
  std::memcpy(&in.divisor, bytes + 64, 4);
  std::uint16_t position = 0;
  std::uint16_t exponent = 0;
  std::memcpy(&position, bytes + 68, 2);
  std::memcpy(&exponent, bytes + 70, 2);
  // The 16-bit value is promoted to int before the subtraction, so the result can be negative: 0
  // gives -100, 612 gives 100 - 100 = 0, and 511 gives 411.
  in.position = position % 512 - 100;
  in.exponent = exponent % 2560 - 1400;
  in.sticky = (bytes[72] & 1) != 0;
  return in;
}

std::string describe(const Input& in) {
  return "a = " + hex(in.a) + ", b = " + hex(in.b) + ", divisor " + std::to_string(in.divisor) + ", position " +
         std::to_string(in.position) + ", exponent " + std::to_string(in.exponent) + (in.sticky ? ", sticky" : "");
}

// ours == expected modulo 2^(64 Words).
template <std::size_t Words>
void check(const char* what, const Unsigned<Words>& ours, mpz_srcptr expected, const Input& in) {
  // The floor remainder is never negative, so a difference below zero wraps as the fixed-width
  // integer does: for four words, -1 becomes 2^256 - 1. Words comes from the type of ours, which
  // lets one exact expected value serve results of different widths.
  Mpz reduced;
  mpz_fdiv_r_2exp(reduced.get(), expected, 64 * Words);
  const Mpz got(ours);
  if (mpz_cmp(got.get(), reduced.get()) != 0) {
    coilcalc::fuzzing::finding(std::string(what) + " gave " + hex(got.get()) + ", GMP " + hex(reduced.get()) + " (" +
                               describe(in) + ")");
  }
}

void check(const char* what, bool ours, bool expected, const Input& in) {
  if (ours != expected) {
    coilcalc::fuzzing::finding(std::string(what) + " gave " + (ours ? "true" : "false") + " (" + describe(in) + ")");
  }
}

// Comparing the bits tells -0 from +0, which == would treat as equal.
void check(const char* what, double ours, double expected, const Input& in) {
  if (std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(expected)) {
    coilcalc::fuzzing::finding(std::string(what) + " gave bits " + std::to_string(std::bit_cast<std::uint64_t>(ours)) +
                               ", MPFR " + std::to_string(std::bit_cast<std::uint64_t>(expected)) + " (" +
                               describe(in) + ")");
  }
}

void check_arithmetic(const Input& in, mpz_srcptr x, mpz_srcptr y) {
  Mpz expected;
  mpz_add(expected.get(), x, y);
  check("a + b", in.a + in.b, expected.get(), in);
  mpz_sub(expected.get(), x, y);
  check("a - b", in.a - in.b, expected.get(), in);
  mpz_mul(expected.get(), x, y);
  check("full_product", full_product(in.a, in.b), expected.get(), in);
  check("product", coilcalc::exact::product<4>(in.a, in.b), expected.get(), in);
  // The exact product is still in expected here, and it is shifted before check reduces it, so
  // high product bits move down into the result. A negative position is skipped because the cast
  // to GMP's unsigned bit count would make it huge.
  if (in.position >= 0) {
    Mpz shifted;
    mpz_fdiv_q_2exp(shifted.get(), expected.get(), static_cast<mp_bitcnt_t>(in.position));
    check("truncated_product", truncated_product(in.a, in.b, in.position), shifted.get(), in);
  }
  const Mpz factor(in.b.word(0));
  mpz_mul(expected.get(), x, factor.get());
  check("a times a word", in.a * in.b.word(0), expected.get(), in);
  check("a == b", in.a == in.b, mpz_cmp(x, y) == 0, in);
  check("a < b", in.a < in.b, mpz_cmp(x, y) < 0, in);
  // GMP raises a division by zero, so a zero divisor is left out.
  if (in.divisor != 0) {
    Integer quotient = in.a;
    // divide leaves the quotient in its own object and returns the remainder, hence the copy of a.
    // GMP's call below does the same with expected, overwriting the earlier product.
    const std::uint32_t remainder = quotient.divide(in.divisor);
    const unsigned long expected_remainder = mpz_fdiv_q_ui(expected.get(), x, in.divisor);
    check("the quotient", quotient, expected.get(), in);
    check("the remainder", remainder == expected_remainder, true, in);
  }
}

void check_bits(const Input& in, mpz_srcptr x) {
  const int p = in.position;
  Mpz moved;
  if (p >= 0) {
    mpz_fdiv_q_2exp(moved.get(), x, static_cast<mp_bitcnt_t>(p));
  } else {
    // A position below zero means zeros enter under bit 0: at p = -3 the expected value is x times
    // 8, cut to the width of each result.
    mpz_mul_2exp(moved.get(), x, static_cast<mp_bitcnt_t>(-p));
  }
  check("bits_at", Unsigned<1>(in.a.bits_at(p)), moved.get(), in);
  check("window", in.a.window<2>(p), moved.get(), in);
  if (p >= 0) {
    check(">>", in.a >> p, moved.get(), in);
    Mpz left;
    mpz_mul_2exp(left.get(), x, static_cast<mp_bitcnt_t>(p));
    check("<<", in.a << p, left.get(), in);
  }
  Mpz low;
  // For a negative position the count is 0, and a remainder modulo 2^0 is 0: low_bits must be zero
  // and any_below false.
  mpz_fdiv_r_2exp(low.get(), x, static_cast<mp_bitcnt_t>(p < 0 ? 0 : p));
  check("low_bits", in.a.low_bits(p), low.get(), in);
  check("any_below", in.a.any_below(p), mpz_sgn(low.get()) != 0, in);
  // mpz_sizeinbase returns 1 for zero, while bit_length must give 0.
  const int length = mpz_sgn(x) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(x, 2));
  check("bit_length", in.a.bit_length() == length, true, in);
}

void check_rounding(const Input& in, mpz_srcptr x) {
  check("to_double", in.a.to_double(in.exponent), coilcalc::testing::mpfr_rounded(x, in.exponent, false), in);
  // A sticky bit stands for bits below a significand that reaches the half
  // of the rounding: 54 bits or more.
  const std::uint64_t significand = in.a.word(0);
  // The shift keeps the sticky bit from 2^53 upwards, the first value of 54 bits; for 2^53 - 1 it
  // is dropped.
  const bool sticky = in.sticky && significand >> 53 != 0;
  const double expected = coilcalc::testing::mpfr_rounded(significand, in.exponent, sticky);
  check("round_to_double", coilcalc::exact::round_to_double(significand, in.exponent, sticky), expected, in);
  if (coilcalc::testing::in_normal_range(significand, in.exponent)) {
    // Moving the leading one to bit 63 and lowering the exponent by the same count keeps the
    // value, so the expected double still holds: 2^53 has lead 10 and becomes 2^63 with exponent -
    // 10.
    const int lead = std::countl_zero(significand);
    check("round_normal_to_double",
          coilcalc::exact::round_normal_to_double(significand << lead, in.exponent - lead, sticky), expected, in);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = read(data, size);
  const Mpz x(in.a);
  const Mpz y(in.b);
  check_arithmetic(in, x.get(), y.get());
  check_bits(in, x.get());
  check_rounding(in, x.get());
  return 0;
}
