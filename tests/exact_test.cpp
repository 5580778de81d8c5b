// The exact room against GMP and MPFR: the wide integer's arithmetic, bits
// and division by small numbers on values whose carries and borrows cross
// every word, and the one rounding to binary64 at each tie and at the edges
// of the subnormal and the finite range.

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact/rounding.h"
#include "exact/unsigned.h"
#include "exact_reference.h"

namespace coilcalc::exact {
namespace {

using testing::hex;
using testing::Mpz;

// Recomputes every result of the wide unsigned integer and of the rounding to double with GMP or
// MPFR and compares the two. The check templates take their operands from sample_values, and the
// tests run them at widths of one, two, three and five words. Integer results end in expect_same,
// which wraps the unbounded GMP value to the width of ours, and doubles end in expect_same_double,
// which compares bit patterns. The rounding test gets its inputs from rounding_cases, which
// crosses a table of neighbouring doubles with several counts of cut bits. The random generators
// have fixed seeds, so no state passes from one test to another.
std::string hex(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

// ours == expected modulo 2^(64 Words).
template <std::size_t Words>
void expect_same(const Unsigned<Words>& ours, mpz_srcptr expected, const std::string& what) {
  // The GMP value is unbounded and is negative for a - b with a < b. The floored remainder is
  // never negative, so it matches unsigned wraparound: 0 - 1 in one word is expected as 2^64 - 1.
  Mpz reduced;
  mpz_fdiv_r_2exp(reduced.get(), expected, 64 * Words);
  const Mpz got(ours);
  EXPECT_EQ(0, mpz_cmp(got.get(), reduced.get())) << what << ": " << hex(got.get()) << ", GMP " << hex(reduced.get());
}

// Comparing the bits tells +0 from -0 and lets a NaN equal itself, neither of which == on doubles
// would do.
void expect_same_double(double ours, double expected, const std::string& what) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ours), std::bit_cast<std::uint64_t>(expected))
      << what << ": " << hex(ours) << ", MPFR " << hex(expected);
}

// The rounding around the half between two neighbouring doubles: the lower
// one is kept x 2^unit, and the significand carries `cut` more bits.
struct Neighbour {
  const char* name;
  // Its parity decides the tie: an even one stays, an odd one goes up by one unit.
  std::uint64_t kept;
  // The exponent of the last kept bit: -52 for doubles from 1 up to 2, -1074 for the subnormals
  // and the first normal binade, 971 for the last finite binade.
  int unit;
};

// n has to stay within 0..63, since shifting a 64-bit value by 64 is undefined.
constexpr std::uint64_t bit(int n) { return std::uint64_t{1} << n; }

// Even and odd values stand at each edge, so ties are seen going both ways. At the top, the tie
// above (2^53 - 1) x 2^971 goes up to 2^1024, which is infinity.
constexpr Neighbour neighbours[] = {
    {"1, even", bit(52), -52},
    {"1 + ulp, odd", bit(52) + 1, -52},
    {"below 2, odd: the carry reaches the exponent", bit(53) - 1, -52},
    {"zero, even: half the smallest subnormal", 0, -1074},
    {"the smallest subnormal, odd", 1, -1074},
    {"a subnormal, even", bit(51) + 2, -1074},
    {"below the largest subnormal, even", bit(52) - 2, -1074},
    {"the largest subnormal, odd: up to the smallest normal", bit(52) - 1, -1074},
    {"the smallest normal, even", bit(52), -1074},
    {"above the smallest normal, odd", bit(52) + 1, -1074},
    {"below the largest finite, even", bit(53) - 2, 971},
    {"the largest finite, odd: up to the infinity", bit(53) - 1, 971},
};

// Stands for significand x 2^exponent; a set sticky adds a nonzero remainder smaller than one unit
// of the significand.
struct RoundingCase {
  std::string name;
  std::uint64_t significand;
  int exponent;
  bool sticky;
};

std::vector<RoundingCase> rounding_cases() {
  std::vector<RoundingCase> cases;
  for (const Neighbour& n : neighbours) {
    for (const int cut : {1, 2, 11, 30}) {
      // The kept bits must survive the shift by cut. With 11 bits cut the limit is 2^53, so every
      // entry fits; with 30 it is 2^34, which leaves only the entries with 0 and 1.
      if (cut < 64 && n.kept >= bit(64 - cut)) {
        continue;
      }
      const std::uint64_t half = bit(cut - 1);
      const std::string at = std::string(n.name) + ", " + std::to_string(cut) + " bits cut, ";
      const auto add = [&](const char* where, std::uint64_t cut_bits, bool sticky) {
        // The cut bits stay below 2^cut, so they never touch the kept ones, and lowering the
        // exponent by cut keeps the value: unit -52 with 2 bits cut gives exponent -54.
        cases.push_back({at + where, n.kept << cut | cut_bits, n.unit - cut, sticky});
      };
      add("the lower neighbour", 0, false);
      add("just above the lower neighbour", 0, true);
      // With one bit cut the half is 1: one less is the lower neighbour again, already added both
      // ways, and one more would carry into the kept bits. The guard further down has the same
      // reason.
      if (half > 1) {
        add("one unit below the half", half - 1, false);
        add("just below the half", half - 1, true);
      }
      add("at the half", half, false);
      add("just above the half", half, true);
      if (half > 1) {
        add("one unit above the half", half + 1, false);
      }
    }
  }
  // Significands that do not follow the table's layout, and exponents outside the range. 3 x
  // 2^-1076 is 0.75 of 2^-1074, past the half, so it goes up to the smallest subnormal. 2^64 - 1
  // is all ones, so rounding it to 53 bits carries through every bit.
  const std::vector<RoundingCase> others = {
      {"zero", 0, 0, false},
      {"2^1023, exact", 1, 1023, false},
      {"2^1024: beyond the range", 1, 1024, false},
      {"far beyond the range", bit(63), 5000, false},
      {"2^64 - 1, up to 2^64", ~std::uint64_t{0}, 0, false},
      {"3/4 of the smallest subnormal, unnormalized", 3, -1076, false},
      {"the smallest subnormal, unnormalized", 1, -1074, false},
      {"just below a quarter of the smallest subnormal", bit(63), -1139, true},
      {"far below the range", bit(63), -1300, true},
  };
  cases.insert(cases.end(), others.begin(), others.end());
  return cases;
}

TEST(ExactRounding, MatchesMpfrAtEveryTieAndAtTheEdgesOfTheRange) {
  for (const RoundingCase& c : rounding_cases()) {
    SCOPED_TRACE(c.name);
    const double expected = testing::mpfr_rounded(c.significand, c.exponent, c.sticky);
    expect_same_double(round_to_double(c.significand, c.exponent, c.sticky), expected, "round_to_double");
    // The short path's rounding, wherever its range holds.
    if (testing::in_normal_range(c.significand, c.exponent)) {
      // The short path is given a significand with its top bit set; the exponent drops by the same
      // count, so the value stays: 1 x 2^1023 becomes 2^63 x 2^960. A zero would give a shift by
      // 64, which is undefined, so in_normal_range has to turn it away.
      const int lead = std::countl_zero(c.significand);
      expect_same_double(round_normal_to_double(c.significand << lead, c.exponent - lead, c.sticky), expected,
                         "round_normal_to_double");
    }
  }
}

TEST(ExactRounding, MatchesMpfrOnRandomSignificandsAndExponents) {
  std::mt19937_64 random(19);
  for (int i = 0; i < 200'000; ++i) {
    // The second draw shifts by 0 to 63, which spreads the leading bit over all positions;
    // unshifted words would nearly always have it close to the top.
    const std::uint64_t significand = random() >> (random() % 64);
    // Gives -1160 to 1039. With up to 64 significant bits this runs from values that round to zero
    // to values beyond the finite range. The cast comes before the subtraction, which would
    // otherwise wrap as unsigned.
    const int exponent = static_cast<int>(random() % 2200) - 1160;
    // A sticky bit decides the rounding only if the significand itself reaches down to the half
    // bit, which takes 54 bits. For a significand of 1, a remainder below one unit could mean
    // anything between 1 and 2.
    const bool sticky = (random() & 1) != 0 && significand >= bit(53);
    const double expected = testing::mpfr_rounded(significand, exponent, sticky);
    const double ours = round_to_double(significand, exponent, sticky);
    // Compared here rather than through expect_same_double, so that message strings are built only
    // on a mismatch.
    if (std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(expected)) {
      ADD_FAILURE() << significand << " x 2^" << exponent << (sticky ? " and a sticky bit: " : ": ") << hex(ours)
                    << ", MPFR " << hex(expected);
    }
  }
}

// Values whose sums, differences and products carry or borrow across every
// word, single bits at the ends, and random words.
template <std::size_t Words>
std::vector<Unsigned<Words>> sample_values() {
  using N = Unsigned<Words>;
  N all_ones;
  N alternating;
  N ends_of_words;
  for (std::size_t i = 0; i < Words; ++i) {
    all_ones.set_word(i, ~std::uint64_t{0});
    alternating.set_word(i, i % 2 == 0 ? ~std::uint64_t{0} : 0);
    // Doubling such a value makes each word carry out: 2^63 + 1 twice is 2 and a carry.
    ends_of_words.set_word(i, bit(63) | 1);
  }
  N top_bit;
  top_bit.set_bit(N::width - 1);
  std::vector<N> values = {
      N(), N(1), N(2), N(3), N(~std::uint64_t{0}), all_ones, all_ones - N(1), top_bit, alternating, ends_of_words,
  };
  // One word has no bit 64. This is a plain if, so the body is still compiled for one word but
  // does not run.
  if (Words > 1) {
    N second_word;
    second_word.set_bit(64);
    values.push_back(second_word);
  }
  std::mt19937_64 random(Words);
  for (int k = 0; k < 4; ++k) {
    N n;
    for (std::size_t i = 0; i < Words; ++i) {
      n.set_word(i, random());
    }
    values.push_back(n);
    // A shift by less than the width adds random values of varied bit length.
    values.push_back(n >> static_cast<int>(random() % (64 * Words)));
  }
  return values;
}

template <std::size_t W>
void check_arithmetic() {
  constexpr int width = Unsigned<W>::width;
  const auto values = sample_values<W>();
  for (const Unsigned<W>& a : values) {
    // Ordered pairs, each value with itself included, so differences come out zero and negative as
    // well as positive, and equality is seen to hold.
    for (const Unsigned<W>& b : values) {
      SCOPED_TRACE(hex(a) + " and " + hex(b));
      const Mpz x(a);
      const Mpz y(b);
      Mpz expected;
      mpz_add(expected.get(), x.get(), y.get());
      expect_same(a + b, expected.get(), "a + b");
      mpz_sub(expected.get(), x.get(), y.get());
      expect_same(a - b, expected.get(), "a - b");
      mpz_mul(expected.get(), x.get(), y.get());
      expect_same(full_product(a, b), expected.get(), "full_product");
      expect_same(product<W>(a, b), expected.get(), "product modulo the width");
      // Relies on expected still holding the full product. The fractions lie on both sides of the
      // word edges, and 2 * width - 1 leaves just the product's top bit.
      for (const int fraction : {0, 1, 63, 64, 65, width - 1, width, 2 * width - 1}) {
        Mpz shifted;
        mpz_fdiv_q_2exp(shifted.get(), expected.get(), static_cast<mp_bitcnt_t>(fraction));
        expect_same(truncated_product(a, b, fraction), shifted.get(), "truncated_product " + std::to_string(fraction));
      }
      // The multiplication below overwrites the full product in expected, so this has to follow
      // the loop over the fractions.
      const Mpz factor(b.word(0));
      mpz_mul(expected.get(), x.get(), factor.get());
      expect_same(a * b.word(0), expected.get(), "a times a word");
      EXPECT_EQ(a == b, mpz_cmp(x.get(), y.get()) == 0);
      EXPECT_EQ(a < b, mpz_cmp(x.get(), y.get()) < 0);
    }
  }
}

template <std::size_t W>
void check_bits() {
  constexpr int width = Unsigned<W>::width;
  for (const Unsigned<W>& a : sample_values<W>()) {
    SCOPED_TRACE(hex(a));
    const Mpz x(a);
    // mpz_sizeinbase gives 1 for zero, while bit_length has to give 0.
    EXPECT_EQ(a.bit_length(), mpz_sgn(x.get()) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(x.get(), 2)));
    EXPECT_EQ(a.is_zero(), mpz_sgn(x.get()) == 0);
    for (const int p : {-70, -64, -63, -1, 0, 1, 31, 62, 63, 64, 65, 100, width - 64, width - 1, width, width + 10}) {
      SCOPED_TRACE("at bit " + std::to_string(p));
      // floor(x / 2^p), or x 2^-p for a negative p.
      Mpz moved;
      // GMP's shift counts are unsigned, so a negative position becomes a left shift by -p.
      if (p >= 0) {
        mpz_fdiv_q_2exp(moved.get(), x.get(), static_cast<mp_bitcnt_t>(p));
      } else {
        mpz_mul_2exp(moved.get(), x.get(), static_cast<mp_bitcnt_t>(-p));
      }
      expect_same(Unsigned<1>(a.bits_at(p)), moved.get(), "bits_at");
      expect_same(a.template window<W + 2>(p), moved.get(), "a wider window");
      expect_same(a.template window<1>(p), moved.get(), "a narrower window");
      if (p >= 0) {
        expect_same(a >> p, moved.get(), ">>");
        Mpz left;
        mpz_mul_2exp(left.get(), x.get(), static_cast<mp_bitcnt_t>(p));
        expect_same(a << p, left.get(), "<<");
      }
      Mpz low;
      // Below bit 0 there is nothing, so a negative p expects zero from low_bits and false from
      // any_below.
      mpz_fdiv_r_2exp(low.get(), x.get(), static_cast<mp_bitcnt_t>(p < 0 ? 0 : p));
      expect_same(a.low_bits(p), low.get(), "low_bits");
      EXPECT_EQ(a.any_below(p), mpz_sgn(low.get()) != 0);
    }
    expect_same(Unsigned<W + 1>(a), x.get(), "widened");
    expect_same(Unsigned<1>(a), x.get(), "narrowed");
    // Word by word, and zeros beyond the top.
    for (std::size_t i = 0; i < W + 2; ++i) {
      Mpz word;
      mpz_fdiv_q_2exp(word.get(), x.get(), static_cast<mp_bitcnt_t>(64 * i));
      mpz_fdiv_r_2exp(word.get(), word.get(), 64);
      expect_same(Unsigned<1>(a.word(i)), word.get(), "word " + std::to_string(i));
    }
  }
}

template <std::size_t W>
void check_division() {
  for (const Unsigned<W>& a : sample_values<W>()) {
    const Mpz x(a);
    for (const std::uint32_t divisor : {1U, 2U, 3U, 10U, 1'000'000'000U, 0x8000'0000U, 0xffff'ffffU}) {
      SCOPED_TRACE(hex(a) + " / " + std::to_string(divisor));
      // divide leaves the quotient in the object and returns the remainder, so it works on a copy
      // and a stays intact for the next divisor.
      Unsigned<W> quotient = a;
      const std::uint32_t remainder = quotient.divide(divisor);
      Mpz expected;
      const unsigned long expected_remainder = mpz_fdiv_q_ui(expected.get(), x.get(), divisor);
      expect_same(quotient, expected.get(), "quotient");
      EXPECT_EQ(remainder, expected_remainder);
    }
  }
}

template <std::size_t W>
void check_rounding() {
  constexpr int width = Unsigned<W>::width;
  for (const Unsigned<W>& a : sample_values<W>()) {
    const Mpz x(a);
    // Exponents tied to the width place the top bit alike at every size: with 1024 - width it
    // weighs 2^1023, and all ones round up to infinity; with -1100 - width everything lies below
    // half the smallest subnormal.
    for (const int exponent : {0, -width, -1074, -1100 - width, 1000 - width, 1024 - width, 960}) {
      SCOPED_TRACE(hex(a) + " x 2^" + std::to_string(exponent));
      expect_same_double(a.to_double(exponent), testing::mpfr_rounded(x.get(), exponent, false), "to_double");
    }
  }
}

TEST(ExactUnsigned, SumsDifferencesProductsAndComparisonsMatchGmp) {
  check_arithmetic<1>();
  check_arithmetic<2>();
  check_arithmetic<3>();
  check_arithmetic<5>();
}

TEST(ExactUnsigned, ShiftsAndBitsMatchGmp) {
  check_bits<1>();
  check_bits<2>();
  check_bits<3>();
  check_bits<5>();
}

TEST(ExactUnsigned, DivisionBySmallNumbersMatchesGmp) {
  check_division<1>();
  check_division<2>();
  check_division<3>();
  check_division<5>();
}

TEST(ExactUnsigned, RoundsToDoubleAsMpfr) {
  check_rounding<1>();
  check_rounding<2>();
  check_rounding<3>();
  check_rounding<5>();
}

// The rounding of wide values at their ties: 2^53 + 1 and 2^53 + 3 times a
// power of two, with nothing or one low bit below the half.
TEST(ExactUnsigned, RoundsWideTiesToEven) {
  for (const std::uint64_t odd : {bit(53) + 1, bit(53) + 3}) {
    for (const bool low_bit : {false, true}) {
      // 2^53 + 1 lies between 2^53 and 2^53 + 2 and goes down to the even one; 2^53 + 3 goes up to
      // 2^53 + 4. Shifted by 100, the half bit sits in the middle word and the leading bit in the
      // top one.
      Unsigned<3> n = Unsigned<3>(odd) << 100;
      if (low_bit) {
        // Bit 0 is in the lowest word, 100 places under the half. It breaks the tie upwards, so
        // 2^53 + 1 now goes to 2^53 + 2; a rounding that ignored the lowest word would fail here.
        n.set_bit(0);
      }
      const Mpz x(n);
      SCOPED_TRACE(hex(n));
      expect_same_double(n.to_double(-150), testing::mpfr_rounded(x.get(), -150, false), "to_double");
    }
  }
}

}  // namespace
}  // namespace coilcalc::exact
