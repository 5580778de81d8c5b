// The slow path of the arctangent: the exact value to hundreds of bits in
// fixed-point integer arithmetic, with a proven bound on its error, rounded
// once that bound decides the rounding; otherwise again with twice the bits
// (Ziv). atan x is transcendental for every nonzero rational x, so it never
// lies on a midpoint and enough bits always decide.

#include <cstddef>
#include <cstdint>

#include "arctangent.h"
#include "exact/bits.h"
#include "exact/fields.h"
#include "exact/unsigned.h"

namespace coilcalc::elementary::arctangent_parts {
namespace {

// The numerators and denominators of the reduced arguments, below 2^84.
using Ratio = exact::Unsigned<2>;

// A number in [0, 4) with `fraction` bits after the point, as many as the
// precision of the step asks (up to 32 largest_fraction): one unit of the
// last place is an "ulp" below.
constexpr std::size_t largest_fraction = 64;  // 2048 bits: far beyond any argument's need

template <std::size_t Words>
using Fixed = exact::Unsigned<Words>;

Ratio power_of_two(int n) {
  Ratio r;
  r.set_bit(n);
  return r;
}

// p / q truncated, bit by bit: at most 1 ulp below, for p <= q < 2^126.
template <std::size_t Words>
Fixed<Words> quotient(const Ratio& p, const Ratio& q, int fraction) {
  Fixed<Words> r;
  Ratio remainder = p;
  for (int bit = fraction; bit >= 0; --bit) {
    if (!(remainder < q)) {
      remainder = remainder - q;
      r.set_bit(bit);
    }
    remainder = remainder << 1;
  }
  return r;
}

// A value and a bound on its error in ulps.
template <std::size_t Words>
struct Approximation {
  Fixed<Words> value;
  std::uint64_t error;
};

// atan(p / q) for p / q <= 1/2 by its Taylor series. With y = p / q to 1 ulp
// below, y^2 is within 3 ulps, the n-th power y^(2n+1) within 1 + 4n ulps
// and each term, a power divided by 2n + 1, within 3 ulps. The loop ends
// when the power truncates to zero: the exact power is then below 1 + 4n
// ulps and the alternating tail below its first term, 2 ulps. So n terms
// are within 3n + 2 ulps.
template <std::size_t Words>
Approximation<Words> series(const Ratio& p, const Ratio& q, int fraction) {
  const Fixed<Words> y = quotient<Words>(p, q, fraction);
  const Fixed<Words> y2 = truncated_product(y, y, fraction);
  Fixed<Words> sum;
  Fixed<Words> negative;
  Fixed<Words> power = y;
  std::uint32_t n = 0;
  for (; !power.is_zero(); ++n) {
    Fixed<Words> term = power;
    term.divide(2 * n + 1);
    if (n % 2 == 0) {
      sum = sum + term;
    } else {
      negative = negative + term;
    }
    power = truncated_product(power, y2, fraction);
  }
  return {sum - negative, std::uint64_t{3} * n + 2};
}

// pi/4 = 4 atan(1/5) - atan(1/239) (Machin).
template <std::size_t Words>
Approximation<Words> quarter_pi(int fraction) {
  const Approximation<Words> a = series<Words>(Ratio(1), Ratio(5), fraction);
  const Approximation<Words> b = series<Words>(Ratio(1), Ratio(239), fraction);
  return {a.value * 4 - b.value, 4 * a.error + b.error};
}

// atan|x| = quarters * pi/4 + sign * atan(p / q), with p / q <= 1/2.
struct Reduction {
  std::uint32_t quarters;
  bool negated;
  Ratio p;
  Ratio q;
};

Reduction reduce(double magnitude) {
  // magnitude = m * 2^e with m an integer below 2^53 (normal arguments).
  const auto [m, e] = exact::binary64::decompose(bit_cast<std::uint64_t>(magnitude));
  Reduction r{0, false, Ratio(m), Ratio(1)};
  bool inverted = false;
  if (magnitude <= 1) {
    r.q = power_of_two(-e);  // e >= -80
  } else if (e < 0) {
    r = {0, false, power_of_two(-e), Ratio(m)};
    inverted = true;
  } else {
    r = {0, false, Ratio(1), Ratio(m << e)};  // e <= 1
    inverted = true;
  }
  // Above 0.4: atan y = pi/4 - atan((1 - y) / (1 + y)), (1 - y) / (1 + y) < 0.43.
  const bool folded = r.q * 2 < r.p * 5;
  if (folded) {
    r = {0, false, r.q - r.p, r.q + r.p};
  }
  // atan x = pi/2 - atan(1/x) for x > 1.
  r.quarters = folded ? 1 : inverted ? 2 : 0;
  r.negated = folded != inverted;
  return r;
}

// One step of Ziv's loop, with `fraction` bits after the point in Words
// words: whether the error bound decides the rounding, and the result.
template <std::size_t Words>
bool decided(const Reduction& r, int fraction, double& result) {
  const Approximation<Words> a = series<Words>(r.p, r.q, fraction);
  Fixed<Words> value = a.value;
  std::uint64_t error = a.error;
  if (r.quarters != 0) {
    const Approximation<Words> quarter = quarter_pi<Words>(fraction);
    const Fixed<Words> base = quarter.value * r.quarters;
    value = r.negated ? base - a.value : base + a.value;
    error += r.quarters * quarter.error;
  }
  const Fixed<Words> margin(error);
  result = value.to_double(-fraction);
  return (value - margin).to_double(-fraction) == result && (value + margin).to_double(-fraction) == result;
}

// The step in the narrowest words that hold the fraction and the two bits
// before the point.
bool decided_at(const Reduction& r, int fraction, double& result) {
  const int bits = fraction + 2;
  if (bits <= 128) {
    return decided<2>(r, fraction, result);
  }
  if (bits <= 192) {
    return decided<3>(r, fraction, result);
  }
  if (bits <= 320) {
    return decided<5>(r, fraction, result);
  }
  if (bits <= 576) {
    return decided<9>(r, fraction, result);
  }
  if (bits <= 1088) {
    return decided<17>(r, fraction, result);
  }
  return decided<33>(r, fraction, result);
}

}  // namespace

double exact(double x, std::size_t fraction_limbs) {
  const std::uint64_t bits = bit_cast<std::uint64_t>(x);
  const Reduction r = reduce(bit_cast<double>(bits & exact::binary64::magnitude_mask));
  double result = 0;
  for (std::size_t limbs = fraction_limbs; limbs <= largest_fraction; limbs *= 2) {
    if (decided_at(r, 32 * static_cast<int>(limbs), result)) {
      break;
    }
  }
  return exact::binary64::is_negative(bits) ? -result : result;
}

}  // namespace coilcalc::elementary::arctangent_parts
