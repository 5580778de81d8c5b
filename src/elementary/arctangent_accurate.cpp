// The accurate path of the arctangent: the exact value to hundreds of bits
// in fixed-point integer arithmetic, with a proven bound on its error,
// rounded once that bound decides the rounding; otherwise again with about
// twice the bits (Ziv). atan x is transcendental for every nonzero rational
// x, so it never lies on a midpoint and enough bits always decide.

#include <cstddef>
#include <cstdint>

#include "elementary/arctangent.h"
#include "elementary/fixed_point.h"
#include "exact/bits.h"
#include "exact/fields.h"
#include "exact/unsigned.h"

namespace coilcalc::elementary {
namespace {

// The numerators and denominators of the reduced arguments, below 2^84.
using Ratio = exact::Unsigned<2>;

Ratio power_of_two(int n) {
  Ratio r;
  r.set_bit(n);
  return r;
}

// p / q truncated, bit by bit: at most 1 U below, for p <= q < 2^126.
template <std::size_t Words>
Fixed<Words> quotient(const Ratio& p, const Ratio& q) {
  Fixed<Words> r;
  Ratio remainder = p;
  for (int bit = fraction_bits<Words>; bit >= 0; --bit) {
    if (!(remainder < q)) {
      remainder = remainder - q;
      r.set_bit(bit);
    }
    remainder = remainder << 1;
  }
  return r;
}

// A value and a bound on its error in units U of its last place.
template <std::size_t Words>
struct Approximation {
  Fixed<Words> value;
  std::uint64_t error;
};

// atan(p / q) for p / q <= 1/2 by its Taylor series. With y = p / q to 1 U
// below, y^2 is within 3 U, the n-th power y^(2n+1) within 1 + 4n U and
// each term, a power divided by 2n + 1, within 3 U. The loop ends when the
// power truncates to zero: the exact power is then below 1 + 4n U and the
// alternating tail below its first term, 2 U. So n terms are within
// 3n + 2 U.
template <std::size_t Words>
Approximation<Words> series(const Ratio& p, const Ratio& q) {
  constexpr int fraction = fraction_bits<Words>;
  const Fixed<Words> y = quotient<Words>(p, q);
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
Approximation<Words> quarter_pi() {
  const Approximation<Words> a = series<Words>(Ratio(1), Ratio(5));
  const Approximation<Words> b = series<Words>(Ratio(1), Ratio(239));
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

// One precision of Ziv's loop: whether the error bound decides the
// rounding, and the result. The value lies in [0, 2): two bits before the
// point are enough.
template <std::size_t Words>
bool decided(const Reduction& r, double& result) {
  constexpr int fraction = fraction_bits<Words>;
  const Approximation<Words> a = series<Words>(r.p, r.q);
  Fixed<Words> value = a.value;
  std::uint64_t error = a.error;
  if (r.quarters != 0) {
    const Approximation<Words> quarter = quarter_pi<Words>();
    const Fixed<Words> base = quarter.value * r.quarters;
    value = r.negated ? base - a.value : base + a.value;
    error += r.quarters * quarter.error;
  }
  const Fixed<Words> margin(error);
  result = value.to_double(-fraction);
  return (value - margin).to_double(-fraction) == result && (value + margin).to_double(-fraction) == result;
}

// About twice the bits at each step, up to 2080 after the point: far beyond
// any argument's need. The result needs 54 bits from 2^-27 down: the
// shortest start, 96, holds them.
template <std::size_t... Words>
double accurate(double x) {
  const std::uint64_t bits = bit_cast<std::uint64_t>(x);
  const Reduction r = reduce(bit_cast<double>(bits & exact::binary64::magnitude_mask));
  const double result = with_rising_precision<Words...>(
      [&r](auto words, double& value) { return decided<decltype(words)::value>(r, value); });
  return exact::binary64::is_negative(bits) ? -result : result;
}

}  // namespace

double accurate_arctangent(double x) { return accurate<5, 9, 17, 33>(x); }

double accurate_arctangent_from_short(double x) { return accurate<2, 5, 9, 17, 33>(x); }

}  // namespace coilcalc::elementary
