// Digests of many results, which every platform must give bit for bit. A
// digest test computes one from the program's functions on every platform;
// on the build machine a test against the reference (MPFR, strtold)
// computes the same digest from the reference's values over the same
// arguments, which proves the constant.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "circuit.h"
#include "exact/bits.h"
#include "numbers/conversion.h"

namespace coilcalc::testing {

// FNV-1a over the bits of each result.
class ResultDigest {
 public:
  void add(double result) { value_ = (value_ ^ bit_cast<std::uint64_t>(result)) * 1099511628211ULL; }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 1469598103934665603ULL;
};

// Random bits that are the same on every platform (xorshift64), where the
// distributions of <random> are not.
class RandomBits {
 public:
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_ = 88172645463325252ULL;
};

// The sign and significand of `bits` with a binary exponent in
// [lowest, lowest + count).
inline double with_exponent(std::uint64_t bits, int lowest, int count) {
  const std::uint64_t exponent =
      static_cast<std::uint64_t>(1023 + lowest) + (bits >> 11) % static_cast<std::uint64_t>(count);
  return bit_cast<double>((bits & 0x800f'ffff'ffff'ffffULL) | (exponent << 52));
}

// The arctangent's digest: two million arguments, every other one of random
// bits (every binade, subnormals, infinities and NaNs) and the others with
// an exponent in [-27, 53], where the fast path reduces them; the first
// 1,500 of those also through the accurate path alone. visit(x, accurate_too).
inline constexpr std::uint64_t arctangent_digest = 0x341b'160b'70ed'fb74ULL;

template <typename Visit>
void for_each_arctangent_digest_argument(Visit visit) {
  RandomBits random;
  for (long i = 0; i < 2'000'000; ++i) {
    const std::uint64_t bits = random.next();
    if (i % 2 == 0) {
      visit(bit_cast<double>(bits), false);
    } else {
      visit(with_exponent(bits, -27, 81), i < 3000);
    }
  }
}

// An angle in degrees with up to three decimals and at most `largest` in
// magnitude, as the dialogue reads it, turned into the computation's
// argument (90 - angle) p / 180.
inline double degrees_argument(std::uint64_t bits, std::int64_t largest) {
  static const double p = compute_pi();
  const int decimals = static_cast<int>(bits % 4);
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) {
    scale *= 10;
  }
  const auto span = static_cast<std::uint64_t>(2 * largest * scale + 1);
  const std::int64_t units = static_cast<std::int64_t>((bits >> 2) % span) - largest * scale;
  const std::int64_t magnitude = units < 0 ? -units : units;
  std::string text = units < 0 ? "-" : "";
  text += std::to_string(magnitude / scale);
  if (decimals > 0) {
    text += '.';
    text += std::to_string(scale + magnitude % scale).substr(1);  // the decimals with their leading zeros
  }
  return (90 - convert_decimal(text).value) * p / 180;
}

// The sine's and cosine's digest, of both functions alone and as a pair:
// random bits below 2^53 (mostly tiny and subnormal values), random
// arguments of every binade from 2^-27 to 2^52 (the first 3,000 also
// through the accurate paths alone), angles as the dialogue reads and turns
// them, and `near_half_pi`, the binary64 numbers closest to a multiple of
// pi/2, with three neighbours on either side (through the accurate paths too).
// Every argument with either sign. visit(x, accurate_too).
inline constexpr std::uint64_t sine_cosine_digest = 0x4b7b'2138'd01d'5c8bULL;

template <typename Cases, typename Visit>
void for_each_sine_cosine_digest_argument(const Cases& near_half_pi, Visit visit) {
  RandomBits random;
  const auto both_signs = [&visit](double x, bool accurate_too) {
    visit(x, accurate_too);
    visit(-x, accurate_too);
  };
  for (long i = 0; i < 200'000; ++i) {
    both_signs(bit_cast<double>(random.next() % 0x4340'0000'0000'0000ULL), false);  // below 2^53
  }
  for (long i = 0; i < 500'000; ++i) {
    both_signs(with_exponent(random.next() & 0x7fff'ffff'ffff'ffffULL, -27, 80), i < 3000);
  }
  for (long i = 0; i < 200'000; ++i) {
    both_signs(degrees_argument(random.next(), i % 2 == 0 ? 400 : 1'000'000'000), false);
  }
  for (const auto& c : near_half_pi) {
    double x = c.x;
    for (int step = 0; step < 3; ++step) {
      x = std::nextafter(x, 0.0);
    }
    for (int step = 0; step < 7; ++step, x = std::nextafter(x, 1e300)) {
      both_signs(x, true);
    }
  }
}

}  // namespace coilcalc::testing
