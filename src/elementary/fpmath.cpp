#include "fpmath.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "exact/bits.h"
#include "elementary/arctangent.h"
#include "elementary/sine_cosine.h"

namespace coilcalc {
namespace {

constexpr double positive_nan = std::numeric_limits<double>::quiet_NaN();
static_assert(bit_cast<std::uint64_t>(positive_nan) >> 63 == 0);  // std::signbit is not constexpr in clang

constexpr std::string_view sqrt_domain_message = "sqrt: DOMAIN error\n";

bool trig_argument_usable(double x) { return std::isless(std::fabs(x), trig_argument_limit); }

// Sine and cosine give +NaN for the same arguments, those of magnitude 2^53
// or more, infinities and NaNs. Any other argument has a result in [-1, 1]:
// no watched condition, nothing to test.
template <typename Function>
Watched periodic(Watched x, Function function) {
  if (!trig_argument_usable(x.value)) {
    return positive_nan;
  }
  return function(x.value);
}

// The square roots that are not finite: of a NaN, of a number below zero and
// of +infinity.
Watched non_finite_root(double arg, double root) {
  if (std::isnan(arg)) {
    if (std::signbit(arg)) {
      fault::flush_output();
      fault::write_stderr(sqrt_domain_message);
    }
    return positive_nan;
  }
  if (arg < 0) {
    fault::stop(fault::Condition::invalid);
  }
  return root;
}

}  // namespace

Watched sine(Watched x) {
  return periodic(x, [](double arg) { return elementary::sine(arg); });
}

Watched cosine(Watched x) {
  return periodic(x, [](double arg) { return elementary::cosine(arg); });
}

Watched square_root(Watched x) {
  const double root = std::sqrt(x.value);
  if (!std::isfinite(root)) [[unlikely]] {
    return non_finite_root(x.value, root);
  }
  return root;
}

// The arctangent of a finite number or an infinity is finite: no watched
// condition. A NaN comes back as it is, sign and payload included.
Watched arctangent(Watched x) { return elementary::arctangent(x.value); }

}  // namespace coilcalc
