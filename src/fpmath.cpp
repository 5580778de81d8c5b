#include "fpmath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "elementary/sine_cosine.h"

namespace coilcalc {
namespace {

constexpr double positive_nan = std::numeric_limits<double>::quiet_NaN();
static_assert(std::bit_cast<std::uint64_t>(positive_nan) >> 63 == 0);  // std::signbit is not constexpr in clang

constexpr std::string_view sqrt_domain_message = "sqrt: DOMAIN error\n";

// A quiet test: an ordered comparison would raise invalid on a NaN argument.
bool trig_argument_usable(double x) { return std::isless(std::fabs(x), trig_argument_limit); }

// A library function that raises a watched condition returns a NaN or an
// infinity, like the arithmetic (see fault::check_result).
Watched checked(double result) {
  pin(result);
  fault::check_result(result);
  return result;
}

// Sine and cosine give +NaN for the same arguments, those of magnitude 2^53
// or more, infinities and NaNs.
template <typename Function>
Watched periodic(Watched x, Function function) {
  double arg = x.value;
  pin(arg);
  if (!trig_argument_usable(arg)) {
    return positive_nan;
  }
  return checked(function(arg));
}

}  // namespace

Watched sine(Watched x) {
  return periodic(x, [](double arg) { return elementary::sine(arg); });
}

Watched cosine(Watched x) {
  return periodic(x, [](double arg) { return elementary::cosine(arg); });
}

Watched square_root(Watched x) {
  double arg = x.value;
  pin(arg);
  if (std::isnan(arg)) {
    if (std::signbit(arg)) {
      fault::flush_output();
      fault::write_stderr(sqrt_domain_message);
    }
    return positive_nan;
  }
  return checked(std::sqrt(arg));
}

Watched arctangent(Watched x) {
  double arg = x.value;
  pin(arg);
  return checked(std::atan(arg));
}

}  // namespace coilcalc
