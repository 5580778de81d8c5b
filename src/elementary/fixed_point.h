// The fixed-point numbers of the accurate paths, and the one shape in which
// those paths raise their precision.
//
// A number of Words words is an exact::Unsigned<Words> with 64 Words - 32
// bits after the point and 32 before it: one unit of its last place is
// called U where it is used.
#pragma once

#include <cstddef>
#include <type_traits>

#include "exact/unsigned.h"

namespace coilcalc::elementary {

template <std::size_t Words>
using Fixed = exact::Unsigned<Words>;

template <std::size_t Words>
inline constexpr int fraction_bits = 64 * static_cast<int>(Words) - 32;

// 2^fraction_bits, the fixed-point one.
template <std::size_t Words>
constexpr Fixed<Words> one() {
  Fixed<Words> n;
  n.set_bit(fraction_bits<Words>);
  return n;
}

// Ziv's loop: the result of the first of the precisions, in words, at which
// the error bound decides the rounding. `step(std::integral_constant<
// std::size_t, Words>{}, result)` sets the result at one precision and says
// whether it is decided; the last precision's result is taken as it is, so
// it must decide for every argument.
template <std::size_t... Words, typename Step>
double with_rising_precision(const Step& step) {
  double result = 0;
  static_cast<void>((step(std::integral_constant<std::size_t, Words>{}, result) || ...));
  return result;
}

}  // namespace coilcalc::elementary
