#!/usr/bin/env bash
# Instructions per call of functions, measured by callgrind over the
# micro-benchmarks that match a filter (release build):
#
#   bench/instructions_per_call.sh BENCHMARK_FILTER FUNCTION_PATTERN...
#
# e.g. bench/instructions_per_call.sh Arctangent 'elementary::arctangent\(double\)' '^__atan'
#      bench/instructions_per_call.sh 'Sine|Cosine' 'elementary::sine\(double\)' 'elementary::cosine\(double\)' \
#        'elementary::sine_cosine\(double\)' '^__sin(_fma)?$' '^__cos(_fma)?$' '^__sincos'
# (the pair beside the C library's sincos, which g++ calls for std::sin and
# std::cos of one argument). It reports figures only; it never fails on one.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
filter="$1"
shift
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCOILCALC_BENCH=ON -DCOILCALC_TESTS=OFF >/dev/null
cmake --build "$build" --target micro_bench -j"$(nproc)" >/dev/null
out="$build/callgrind.per-call.out"
valgrind --tool=callgrind --callgrind-out-file="$out" "$build/bench/micro_bench" --benchmark_filter="$filter" \
  --benchmark_min_time=0.02 >/dev/null 2>"$build/valgrind.per-call.log"
python3 bench/callgrind_per_call.py "$out" "$@"
