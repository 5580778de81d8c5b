// Searches random arguments for those whose sine or cosine lies closest to a
// midpoint between two binary64 numbers, with MPFR at 192 bits, and prints
// the closest as lines "function x distance" (x in hexadecimal, the distance
// in units in the last place). tests/sine_cosine_hard_cases.inc holds the
// merged output of several seeds.
//
//   search_sine_cosine_hard_cases SEED COUNT KEEP

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "search_options.h"

namespace {

struct Candidate {
  double distance;
  double x;
  int function;  // 0 sine, 1 cosine
};

// Distance of f(x) from the nearest midpoint, in units in the last place.
double midpoint_distance(double x, int function, mpfr_t a, mpfr_t y) {
  mpfr_set_d(a, x, MPFR_RNDN);
  if (function == 0) {
    mpfr_sin(y, a, MPFR_RNDN);
  } else {
    mpfr_cos(y, a, MPFR_RNDN);
  }
  mpfr_abs(y, y, MPFR_RNDN);
  const long exponent = mpfr_get_exp(y);         // y = m 2^exponent, 1/2 <= m < 1
  mpfr_mul_2si(y, y, 53 - exponent, MPFR_RNDN);  // ulps of the result
  mpfr_frac(y, y, MPFR_RNDN);
  return std::fabs(mpfr_get_d(y, MPFR_RNDN) - 0.5);
}

double draw(std::mt19937_64& random) {
  switch (random() % 3) {
    case 0:  // every binade the functions work in
      return std::ldexp(std::uniform_real_distribution<double>(1, 2)(random), static_cast<int>(random() % 80) - 27);
    case 1:
      return std::uniform_real_distribution<double>(-1.6, 1.6)(random);
    default:  // degrees with three decimals, into radians
      return (90 - static_cast<double>(static_cast<std::int64_t>(random() % 720001) - 360000) / 1000) *
             (4 * std::atan(1.0)) / 180;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = search_options(argc, argv);
  if (!options) {
    return 2;
  }
  std::mt19937_64 random(options->seed);
  const long count = options->count;
  const std::size_t keep = options->keep;
  mpfr_t a;
  mpfr_t y;
  mpfr_init2(a, 53);
  mpfr_init2(y, 192);
  std::vector<Candidate> best;
  for (long i = 0; i < count; ++i) {
    const double x = draw(random);
    if (std::fabs(x) < 0x1p-26) {
      continue;
    }
    for (int function = 0; function < 2; ++function) {
      const double distance = midpoint_distance(x, function, a, y);
      if (best.size() < keep || distance < best.back().distance) {
        best.push_back({distance, x, function});
        std::sort(best.begin(), best.end(),
                  [](const Candidate& l, const Candidate& r) { return l.distance < r.distance; });
        if (best.size() > keep) {
          best.pop_back();
        }
      }
    }
  }
  for (const Candidate& c : best) {
    std::printf("%s %a %.3g\n", c.function == 0 ? "sine" : "cosine", c.x, c.distance);
  }
  mpfr_clear(a);
  mpfr_clear(y);
}
