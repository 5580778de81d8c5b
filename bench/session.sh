#!/usr/bin/env bash
# Batch-run figures of the release binary: a generated session of answers
# from a file, standard output to /dev/null.
#
#   bench/session.sh [-n ITERATIONS] [-r RUNS] [--reference]
#
# Prints iterations per second (median of RUNS runs), instructions per
# iteration (callgrind, when valgrind is installed), write calls per iteration
# (strace, when installed) and peak RSS. With --reference it builds the plain
# C implementation in bench/reference/plain.c and prints the same figures for
# it, then the paired A/B comparisons: wall time of the session, start-up and
# end of a one-iteration session, and peak RSS of 10,000 against 200,000
# iterations. It reports figures only; it never fails on one.
set -euo pipefail
cd "$(dirname "$0")/.."

iterations=20000
runs=11
reference=false
while [ $# -gt 0 ]; do
  case "$1" in
    -n) iterations="$2"; shift 2 ;;
    -r) runs="$2"; shift 2 ;;
    --reference) reference=true; shift ;;
    *) echo "usage: $0 [-n ITERATIONS] [-r RUNS] [--reference]" >&2; exit 2 ;;
  esac
done

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target coilcalc -j"$(nproc)" >/dev/null
work="$build/session"
mkdir -p "$work"
cc -O2 -Wall -Wextra -o "$work/measure" bench/measure.c
coilcalc="$build/coilcalc"
plain="$work/plain"
if $reference; then
  cc -O2 -ffp-contract=off -o "$plain" bench/reference/plain.c -lm
fi

# R1 = 10, R2 = 450, then per iteration a voltage of 1 to 1000 with up to
# three decimals, a current of 0.01 to 10, an angle of -180 to 180, and the
# continue answer: 1, and 0 after the last iteration. Fixed seed, so the
# same N gives the same file.
generate() {
  awk -v n="$1" 'BEGIN {
    srand(1); print 10; print 450
    for (i = 1; i <= n; i++) {
      printf("%." int(rand() * 4) "f\n", 1 + rand() * 999)
      printf("%." (2 + int(rand() * 2)) "f\n", 0.01 + rand() * 9.99)
      printf("%." int(rand() * 4) "f\n", -180 + rand() * 360)
      print (i < n ? 1 : 0)
    }
  }'
}
session="$work/session-$iterations.txt"
[ -s "$session" ] || generate "$iterations" >"$session"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run: "wall_ns max_rss_kb status".
run() { "$work/measure" "$2" /dev/null "$1"; }

# Median wall time (ns) and peak RSS (KiB) of RUNS runs of one program.
figures() {
  local program="$1" input="$2" i
  : >"$work/walls"
  : >"$work/rss"
  for ((i = 0; i < runs; i++)); do
    read -r wall rss status < <(run "$program" "$input")
    [ "$status" -eq 0 ] || { echo "$program exited with $status" >&2; exit 1; }
    echo "$wall" >>"$work/walls"
    echo "$rss" >>"$work/rss"
  done
  echo "$(median <"$work/walls") $(median <"$work/rss")"
}

instructions() {
  if ! command -v valgrind >/dev/null; then
    echo "n/a (no valgrind)"
    return
  fi
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$(basename "$1").out" "$1" <"$session" >/dev/null 2>"$work/valgrind.log"
  awk -v n="$iterations" '/^(summary|totals):/ { printf("%.0f", $2 / n); exit }' "$work/callgrind.$(basename "$1").out"
}

writes() {
  if ! command -v strace >/dev/null; then
    echo "n/a (no strace)"
    return
  fi
  strace -qq -e trace=write -e signal=none -o "$work/strace.out" "$1" <"$session" >"$work/stdout"
  local calls bytes
  calls=$(grep -c '^write(1,' "$work/strace.out" || true)
  bytes=$(wc -c <"$work/stdout")
  awk -v c="$calls" -v b="$bytes" -v n="$iterations" \
    'BEGIN { printf("%.5f (%d calls, %.0f bytes per call)", c / n, c, c ? b / c : 0) }'
}

report() {
  local name="$1" program="$2" wall rss
  read -r wall rss < <(figures "$program" "$session")
  printf '%s\n' "$name"
  awk -v w="$wall" -v n="$iterations" 'BEGIN {
    printf("  iterations per second   %.0f\n", n / (w / 1e9))
    printf("  wall time per iteration %.1f ns\n", w / n) }'
  printf '  instructions/iteration  %s\n' "$(instructions "$program")"
  printf '  writes/iteration        %s\n' "$(writes "$program")"
  printf '  peak RSS                %s KiB\n' "$rss"
}

# Median of the ratios A/B of RUNS paired runs, A and B alternating.
paired_ratio() {
  local a="$1" b="$2" input="$3" i wa wb
  : >"$work/ratios"
  for ((i = 0; i < runs; i++)); do
    read -r wa _ _ < <(run "$a" "$input")
    read -r wb _ _ < <(run "$b" "$input")
    awk -v a="$wa" -v b="$wb" 'BEGIN { printf("%.4f\n", a / b) }' >>"$work/ratios"
  done
  median <"$work/ratios"
}

echo "session: $iterations iterations, median of $runs runs"
report "coilcalc ($coilcalc)" "$coilcalc"
if command -v readelf >/dev/null; then
  printf '  shared libraries        %s\n' "$(readelf -d "$coilcalc" | awk -F'[][]' '/NEEDED/ { printf("%s ", $2) }')"
fi
if $reference; then
  report "plain C ($plain)" "$plain"

  one="$work/session-1.txt"
  generate 1 >"$one"
  small="$work/session-10000.txt"
  large="$work/session-200000.txt"
  [ -s "$small" ] || generate 10000 >"$small"
  [ -s "$large" ] || generate 200000 >"$large"
  read -r _ rss_small < <(figures "$coilcalc" "$small")
  read -r _ rss_large < <(figures "$coilcalc" "$large")
  read -r _ rss_plain < <(figures "$plain" "$small")
  read -r one_coilcalc _ < <(figures "$coilcalc" "$one")
  read -r one_plain _ < <(figures "$plain" "$one")

  echo "coilcalc against plain C (paired runs, median ratio)"
  echo "  session wall time        $(paired_ratio "$coilcalc" "$plain" "$session")"
  echo "  one-iteration session    $(paired_ratio "$coilcalc" "$plain" "$one")" \
    "($one_coilcalc ns against $one_plain ns)"
  echo "peak RSS, median: coilcalc $rss_small KiB for 10,000 iterations, $rss_large KiB for 200,000;" \
    "plain C $rss_plain KiB"
fi
