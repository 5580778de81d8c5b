// A double as the shortest decimal that reads back as the same double: the
// one spelling of a value in the notices and the fault explanations, the
// same bytes on every platform.
#pragma once

#include <cstddef>

namespace coilcalc {

// The longest text: "-2.2250738585072014e-308".
inline constexpr std::size_t shortest_capacity = 32;

// Writes x with the fewest significant digits that round back to it (ties
// to even), the nearest to it of those; fixed notation ("1.5", "0.0001",
// "100") where that is no longer than the exponent form ("1e-05",
// "1.7976931348623157e+308"), as C++'s std::to_chars writes it. Zeros are
// "0" and "-0", the infinities "+INF" and "-INF", NaNs "+NAN" and "-NAN",
// as the result lines spell them. Returns the number of bytes written to
// out, which holds shortest_capacity bytes. Integers only: no floating-point
// arithmetic, no flag raised.
std::size_t format_shortest(double x, char* out);

}  // namespace coilcalc
