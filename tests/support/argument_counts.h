// How many random arguments the tests against MPFR draw: all of them on the
// build machine, a quarter where they run under qemu-user (the aarch64
// build's), which takes about ten times as long, so that none of them takes
// more than a minute or so there. What holds every platform to the same
// bits, the digests and the hard cases, always runs whole.
#pragma once

namespace coilcalc::testing {

#if defined(COILCALC_EMULATED)
inline constexpr long emulated_share = 4;
#else
inline constexpr long emulated_share = 1;
#endif

constexpr long random_arguments(long count) { return count / emulated_share; }

}  // namespace coilcalc::testing
