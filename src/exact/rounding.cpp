#include "exact/rounding.h"

#include <bit>
#include <limits>

namespace coilcalc::exact {

double round_to_double(std::uint64_t significand, int exponent, bool sticky) {
  if (significand == 0) {
    return 0.0;
  }
  const int lead = std::countl_zero(significand);
  const std::uint64_t normalized = significand << lead;
  exponent -= lead;
  const int top = exponent + 63;  // the exponent of the leading bit
  if (top > binary64::max_exponent) {
    return std::numeric_limits<double>::infinity();
  }
  if (top >= binary64::min_exponent) {
    return round_normal_to_double(normalized, exponent, sticky);
  }
  // A subnormal: the bits of 2^-1074 and above are kept, the others round
  // them; rounding up from the largest subnormal gives the smallest normal
  // double's bits. Below 2^-1075 even the leading bit is under half the
  // smallest subnormal.
  const int cut = 64 - binary64::precision + (binary64::min_exponent - top);  // 12 and more
  if (cut > 64) {
    return 0.0;
  }
  const std::uint64_t kept = cut == 64 ? 0 : normalized >> cut;
  const std::uint64_t cut_bits = normalized << (64 - cut);  // at the top, the half bit first
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  const bool up = cut_bits > half || (cut_bits == half && (sticky || (kept & 1) != 0));
  return bit_cast<double>(kept + static_cast<std::uint64_t>(up));
}

}  // namespace coilcalc::exact
