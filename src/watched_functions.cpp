#include "watched_functions.h"

#include <cstdint>

#include "exact/bits.h"
#include "exact/fields.h"

namespace coilcalc {

// std::signbit is not constexpr in clang.
static_assert(!exact::binary64::is_negative(bit_cast<std::uint64_t>(positive_nan)));

SineCosine<Watched> sine_cosine(Watched x) {
  const SineCosine<double> values = sine_cosine(x.value);
  return {{values.sine, x.watch}, {values.cosine, x.watch}};
}

// The square roots that are not finite: of a NaN, of a number below zero and
// of +infinity.
Watched square_root(Watched x) {
  const double root = std::sqrt(x.value);
  if (std::isfinite(root)) [[likely]] {
    return {root, x.watch};
  }
  if (std::isnan(x.value)) {
    if (std::signbit(x.value)) {
      x.watch->square_root_of_negative_nan();
    }
    return {positive_nan, x.watch};
  }
  return {x.watch->non_finite(fault::Operation::square_root, x.value, 0, root), x.watch};
}

}  // namespace coilcalc
