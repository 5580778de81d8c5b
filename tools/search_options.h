// The command line of the searches for hard cases: SEED COUNT KEEP, the
// seed of the random arguments, how many to try, and how many of the
// closest to a midpoint to print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

struct SearchOptions {
  std::uint64_t seed;
  long count;
  std::size_t keep;
};

inline std::optional<SearchOptions> search_options(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SEED COUNT KEEP\n", argv[0]);
    return std::nullopt;
  }
  return SearchOptions{std::strtoull(argv[1], nullptr, 10), std::strtol(argv[2], nullptr, 10),
                       static_cast<std::size_t>(std::strtol(argv[3], nullptr, 10))};
}
