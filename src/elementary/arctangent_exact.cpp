// The slow path of the arctangent: the exact value to hundreds of bits in
// fixed-point integer arithmetic, with a proven bound on its error, rounded
// once that bound decides the rounding; otherwise again with twice the bits
// (Ziv). atan x is transcendental for every nonzero rational x, so it never
// lies on a midpoint and enough bits always decide.

#include <array>
#include <bit>  // countl_zero
#include <cstddef>
#include <cstdint>

#include "exact/bits.h"
#include "elementary/arctangent.h"

namespace coilcalc::elementary::arctangent_parts {
namespace {

// An unsigned integer of two 64-bit words, for the numerators and
// denominators of the reduced arguments (below 2^84).
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

constexpr bool operator<(Wide a, Wide b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
constexpr Wide operator+(Wide a, Wide b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}
constexpr Wide operator-(Wide a, Wide b) { return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo}; }
constexpr Wide doubled(Wide a) { return {(a.hi << 1) | (a.lo >> 63), a.lo << 1}; }
constexpr Wide power_of_two(int n) {
  return n < 64 ? Wide{0, std::uint64_t{1} << n} : Wide{std::uint64_t{1} << (n - 64), 0};
}

// A number in [0, 4) as an integer limb and `fraction` limbs of 32 bits,
// least significant first: the value is the integer they form times
// 2^(-32 fraction). One unit of the last place is an "ulp" below.
constexpr std::size_t largest_fraction = 64;  // 2048 bits: far beyond any argument's need

struct Fixed {
  std::size_t fraction = 0;
  std::array<std::uint32_t, largest_fraction + 1> limb{};

  [[nodiscard]] std::size_t size() const { return fraction + 1; }
  [[nodiscard]] bool is_zero() const {
    for (std::size_t i = 0; i < size(); ++i) {
      if (limb[i] != 0) {
        return false;
      }
    }
    return true;
  }
};

Fixed zero(std::size_t fraction) {
  Fixed r;
  r.fraction = fraction;
  return r;
}

Fixed operator+(const Fixed& a, const Fixed& b) {
  Fixed r = zero(a.fraction);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    carry += std::uint64_t{a.limb[i]} + b.limb[i];
    r.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return r;
}

// For a >= b.
Fixed operator-(const Fixed& a, const Fixed& b) {
  Fixed r = zero(a.fraction);
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t difference = std::uint64_t{a.limb[i]} - b.limb[i] - borrow;
    r.limb[i] = static_cast<std::uint32_t>(difference);
    borrow = difference >> 63;
  }
  return r;
}

// a * m exactly, for a product below 4.
Fixed operator*(const Fixed& a, std::uint32_t m) {
  Fixed r = zero(a.fraction);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    carry += std::uint64_t{a.limb[i]} * m;
    r.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return r;
}

// a * b truncated to the last place: at most 1 ulp below, for a product below 4.
Fixed operator*(const Fixed& a, const Fixed& b) {
  std::array<std::uint32_t, 2 * (largest_fraction + 1)> full{};
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      carry += std::uint64_t{a.limb[i]} * b.limb[j] + full[i + j];
      full[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    full[i + b.size()] = static_cast<std::uint32_t>(carry);
  }
  Fixed r = zero(a.fraction);
  for (std::size_t i = 0; i < r.size(); ++i) {
    r.limb[i] = full[i + a.fraction];
  }
  return r;
}

// a / m truncated: at most 1 ulp below.
Fixed operator/(const Fixed& a, std::uint32_t m) {
  Fixed r = zero(a.fraction);
  std::uint64_t remainder = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    remainder = (remainder << 32) | a.limb[i];
    r.limb[i] = static_cast<std::uint32_t>(remainder / m);
    remainder %= m;
  }
  return r;
}

// p / q truncated, bit by bit: at most 1 ulp below, for p <= q < 2^126.
Fixed quotient(Wide p, Wide q, std::size_t fraction) {
  Fixed r = zero(fraction);
  Wide remainder = p;
  if (!(remainder < q)) {
    remainder = remainder - q;
    r.limb[fraction] = 1;
  }
  for (std::size_t bit = 32 * fraction; bit-- > 0;) {
    remainder = doubled(remainder);
    if (!(remainder < q)) {
      remainder = remainder - q;
      r.limb[bit / 32] |= std::uint32_t{1} << (bit % 32);
    }
  }
  return r;
}

// A value and a bound on its error in ulps.
struct Approximation {
  Fixed value;
  std::uint64_t error;
};

// atan(p / q) for p / q <= 1/2 by its Taylor series. With y = p / q to 1 ulp
// below, y^2 is within 3 ulps, the n-th power y^(2n+1) within 1 + 4n ulps
// and each term, a power divided by 2n + 1, within 3 ulps. The loop ends
// when the power truncates to zero: the exact power is then below 1 + 4n
// ulps and the alternating tail below its first term, 2 ulps. So n terms
// are within 3n + 2 ulps.
Approximation series(Wide p, Wide q, std::size_t fraction) {
  const Fixed y = quotient(p, q, fraction);
  const Fixed y2 = y * y;
  Fixed sum = zero(fraction);
  Fixed negative = zero(fraction);
  Fixed power = y;
  std::uint32_t n = 0;
  for (; !power.is_zero(); ++n) {
    const Fixed term = power / (2 * n + 1);
    if (n % 2 == 0) {
      sum = sum + term;
    } else {
      negative = negative + term;
    }
    power = power * y2;
  }
  return {sum - negative, std::uint64_t{3} * n + 2};
}

// pi/4 = 4 atan(1/5) - atan(1/239) (Machin).
Approximation quarter_pi(std::size_t fraction) {
  const Approximation a = series({0, 1}, {0, 5}, fraction);
  const Approximation b = series({0, 1}, {0, 239}, fraction);
  return {a.value * 4 - b.value, 4 * a.error + b.error};
}

// The top 54 bits of v as an integer, and the weight of its last bit.
struct Leading {
  std::uint64_t bits;
  std::size_t shift;  // v ~ bits * 2^shift ulps
};

Leading leading_bits(const Fixed& v) {
  std::size_t top = v.size() - 1;
  while (v.limb[top] == 0) {
    --top;
  }
  const std::size_t length = 32 * top + 32 - static_cast<std::size_t>(std::countl_zero(v.limb[top]));
  const std::size_t shift = length - 54;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 54; ++i) {
    const std::size_t position = shift + i;
    bits |= std::uint64_t{(v.limb[position / 32] >> (position % 32)) & 1U} << i;
  }
  return {bits, shift};
}

// v rounded to nearest binary64 (a midpoint upwards), for v of 2^-27 or more.
double rounded(const Fixed& v) {
  const Leading top = leading_bits(v);
  const std::uint64_t significand = (top.bits >> 1) + (top.bits & 1);  // 2^52 .. 2^53
  // The leading bit weighs 2^(shift + 53 - 32 fraction).
  const std::uint64_t biased = top.shift + 53 + 1023 - 32 * v.fraction;
  return bit_cast<double>((biased << 52) + (significand - (std::uint64_t{1} << 52)));
}

// atan|x| = quarters * pi/4 + sign * atan(p / q), with p / q <= 1/2.
struct Reduction {
  std::uint32_t quarters;
  bool negated;
  Wide p;
  Wide q;
};

Reduction reduce(double magnitude) {
  const std::uint64_t bits = bit_cast<std::uint64_t>(magnitude);
  // magnitude = m * 2^e with m an integer below 2^53 (normal arguments).
  const std::uint64_t m = (bits & 0x000f'ffff'ffff'ffff) | (std::uint64_t{1} << 52);
  const int e = static_cast<int>(bits >> 52) - 1075;
  Reduction r{0, false, {0, m}, {0, 1}};
  bool inverted = false;
  if (magnitude <= 1) {
    r.q = power_of_two(-e);  // e >= -80
  } else if (e < 0) {
    r = {0, false, power_of_two(-e), {0, m}};
    inverted = true;
  } else {
    r = {0, false, {0, 1}, {0, m << e}};  // e <= 1
    inverted = true;
  }
  // Above 0.4: atan y = pi/4 - atan((1 - y) / (1 + y)), (1 - y) / (1 + y) < 0.43.
  const bool folded = r.q + r.q < r.p + r.p + r.p + r.p + r.p;
  if (folded) {
    r = {0, false, r.q - r.p, r.q + r.p};
  }
  // atan x = pi/2 - atan(1/x) for x > 1.
  r.quarters = (folded ? 1 : 0) + (inverted ? 2 : 0) - (folded && inverted ? 2 : 0);
  r.negated = folded != inverted;
  return r;
}

}  // namespace

double exact(double x, std::size_t fraction_limbs) {
  const std::uint64_t bits = bit_cast<std::uint64_t>(x);
  const double magnitude = bit_cast<double>(bits & 0x7fff'ffff'ffff'ffff);
  const double sign = (bits >> 63) == 0 ? 1.0 : -1.0;
  const Reduction r = reduce(magnitude);
  double result = 0;
  for (std::size_t fraction = fraction_limbs; fraction <= largest_fraction; fraction *= 2) {
    const Approximation a = series(r.p, r.q, fraction);
    Fixed value = a.value;
    std::uint64_t error = a.error;
    if (r.quarters != 0) {
      const Approximation quarter = quarter_pi(fraction);
      const Fixed base = quarter.value * r.quarters;
      value = r.negated ? base - a.value : base + a.value;
      error += r.quarters * quarter.error;
    }
    Fixed margin = zero(fraction);
    margin.limb[0] = static_cast<std::uint32_t>(error);
    margin.limb[1] = static_cast<std::uint32_t>(error >> 32);
    result = rounded(value);
    if (rounded(value - margin) == result && rounded(value + margin) == result) {
      break;
    }
  }
  return sign * result;
}

}  // namespace coilcalc::elementary::arctangent_parts
