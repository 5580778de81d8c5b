#!/usr/bin/env bash
# The benchmarks keep compiling and running: the micro-benchmarks for a
# moment each, and the batch-session script on a small session against the
# plain C reference. Their figures are printed for the log; nothing here is
# timed against a limit or fails on a figure.
set -euo pipefail
source .ci/lib.sh
need_packages cmake g++ make libbenchmark-dev

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCOILCALC_BENCH=ON -DCOILCALC_TESTS=OFF -DCOILCALC_WERROR=ON
cmake --build build-bench --target micro_bench coilcalc -j"$(nproc)"
build-bench/bench/micro_bench --benchmark_min_time=0.05
bash bench/session.sh -n 2000 -r 3 --reference
# The elementary functions' instructions per call beside the C library's.
if command -v valgrind >/dev/null; then
  bash bench/instructions_per_call.sh Arctangent 'elementary::arctangent\(double\)' '^__atan'
  bash bench/instructions_per_call.sh '^BM_(Library)?Sine$' 'elementary::sine\(double\)' '^__sin'
  bash bench/instructions_per_call.sh '^BM_(Library)?Cosine$' 'elementary::cosine\(double\)' '^__cos'
fi
