// The bits of a value as another type of the same size.
//
// std::bit_cast where the C++ library has it; the WebAssembly build's
// library (libc++ 13) does not, and there the compiler's own builtin, which
// std::bit_cast is built on and which is just as constexpr, stands in.
#pragma once

#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace coilcalc {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace coilcalc
