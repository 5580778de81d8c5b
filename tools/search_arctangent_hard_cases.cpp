// Searches random arguments for those whose arctangent lies closest to a
// midpoint of two binary64 numbers (the hardest to round), with MPFR:
//
//   search_arctangent_hard_cases SEED COUNT KEEP
//
// prints the KEEP closest of COUNT arguments, one a line: the argument as a
// hexadecimal literal and the distance in units of the spacing. Half the
// arguments are log-uniform over the magnitudes the fast path reduces, half
// uniform in [-2, 2]; both signs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "mpfr_reference.h"

#include "search_options.h"

int main(int argc, char** argv) {
  const auto options = search_options(argc, argv);
  if (!options) {
    return 2;
  }
  std::mt19937_64 random(options->seed);
  const long count = options->count;
  const std::size_t keep = options->keep;
  std::uniform_real_distribution<double> exponent(-27, 53);
  std::uniform_real_distribution<double> near_one(-2, 2);
  std::vector<std::pair<double, double>> best;  // (distance, argument), a heap of the closest
  for (long i = 0; i < count; ++i) {
    double x = i % 2 == 0 ? std::exp2(exponent(random)) : near_one(random);
    if (i % 4 == 0) {
      x = -x;
    }
    const double distance = coilcalc::testing::midpoint_distance(x, 192);
    if (best.size() < keep || distance < best.front().first) {
      best.emplace_back(distance, x);
      std::push_heap(best.begin(), best.end());
      if (best.size() > keep) {
        std::pop_heap(best.begin(), best.end());
        best.pop_back();
      }
    }
  }
  std::sort_heap(best.begin(), best.end());
  for (const auto& [distance, x] : best) {
    std::printf("%a %.3e\n", x, distance);
  }
  return 0;
}
