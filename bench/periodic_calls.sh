#!/usr/bin/env bash
# Instructions per call of the sine and cosine against the C library's, on
# the micro-benchmark's arguments: each benchmark once under callgrind, then
# the inclusive instructions of the function its loop calls most often,
# divided by the number of those calls. It reports figures only.
#
#   bench/periodic_calls.sh [BUILD_DIR]   (default build-bench, with micro_bench built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-bench}"
work="$build/periodic"
mkdir -p "$work"
for name in BM_Sine BM_Cosine BM_LibrarySine BM_LibraryCosine; do
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$build/bench/micro_bench" \
    --benchmark_filter="^$name\$" --benchmark_min_time=0.01 >"$work/$name.log" 2>&1
  # A caller line reads "IR (P%)  < ???:caller (N,NNNx) [object]".
  callgrind_annotate --tree=caller --inclusive=yes "$work/$name.out" 2>/dev/null |
    awk -v name="$name" '/< .*BM_Periodic.*x\) \[/ {
      ir = $1; gsub(",", "", ir)
      match($0, /\(([0-9,]+)x\) \[/); calls = substr($0, RSTART + 1, RLENGTH - 4); gsub(",", "", calls)
      if (calls + 0 > best) { best = calls + 0; cost = ir }
    } END { printf("%-18s %6.1f instructions per call (%d calls)\n", name, cost / best, best) }'
done
