#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time, side by side, from its seed
# corpus in fuzz/corpus (new inputs go to the build directory). A crash, a
# sanitizer report, a broken property, a leak or a hang fails the step and
# leaves the input in build-fuzz/artifacts.
set -euo pipefail
source .ci/lib.sh
need_packages cmake make clang-14 libclang-rt-14-dev libmpfr-dev

seconds="${COILCALC_FUZZ_SECONDS:-35}"

# Warnings are not errors here: the house's warning set is g++'s, and
# clang's -Wconversion means more (sign conversions too).
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCOILCALC_FUZZ=ON -DCOILCALC_TESTS=OFF -DCOILCALC_LINE_EDITOR=OFF -DCOILCALC_WERROR=OFF
cmake --build build-fuzz -j"$(nproc)" --target fuzz_decimal fuzz_integer fuzz_dialogue fuzz_extended80 fuzz_arctangent \
  fuzz_sine_cosine fuzz_exact

# target:max_len. An answer holds 79 bytes; a dialogue input holds many; an
# arctangent input holds eight arguments, a sine and cosine input one; an
# exact input two integers of 32 bytes and 9 bytes of parameters.
targets=(fuzz_decimal:79 fuzz_integer:79 fuzz_dialogue:2048 fuzz_extended80:79 fuzz_arctangent:64 fuzz_sine_cosine:8
  fuzz_exact:73)
pids=()
for target in "${targets[@]}"; do
  name="${target%%:*}"
  max_len="${target##*:}"
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/artifacts/$name"
  "build-fuzz/fuzz/$name" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
    -max_len="$max_len" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$name/" \
    >"build-fuzz/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  name="${targets[$i]%%:*}"
  if wait "${pids[$i]}"; then
    echo "ci: $name: $(grep -E '^#[0-9]+' "build-fuzz/$name.log" | tail -1)"
  else
    failed=1
    echo "ci: $name found a fault:"
    grep -v -E 'NEW_FUNC|^#[0-9]+' "build-fuzz/$name.log" | tail -80
    ls -l "build-fuzz/artifacts/$name"
  fi
done
exit "$failed"
