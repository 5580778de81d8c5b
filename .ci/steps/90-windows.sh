#!/usr/bin/env bash
# The Windows build: cross-built with MinGW, it must import nothing beyond
# KERNEL32.dll and msvcrt.dll and pass clang-tidy. Under wine its code page
# 866 table must agree with Windows' own; it must pass the end-to-end
# session, fault and robustness tests of the host build, give the host
# build's bytes, standard error and status on every session of the corpus,
# and show its texts on a console (tests/windows/console_test.sh); and cpack
# must make its ZIP. Every check runs; the step fails if any did.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

need_packages cmake make python3 g++-mingw-w64-x86-64-posix wine64 wine tmux groff-base clang-tidy

build=build-win
exe=$build/coilcalc.exe
failed=()

check() {
  local name=$1
  shift
  echo "90-windows: $name"
  "$@" || failed+=("$name")
}

# Wine fails to start a program about once in 1,500 runs (no output, status
# 1, nothing on standard error), so a failed run of tests is run once more; a
# fault of the program fails both times.
twice() {
  "$@" && return 0
  echo "90-windows: once more: $*"
  "$@"
}

# Warnings are errors; the default options turn off what Windows lacks.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DCOILCALC_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

imports() {
  local dlls
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')
  [ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || {
    echo "coilcalc.exe imports $dlls" >&2
    return 1
  }
}
check "coilcalc.exe imports only KERNEL32.dll and msvcrt.dll" imports

# The Windows unit is not in the host build's compile commands: clang-tidy
# reads the cross build's, with the C++ headers of the MinGW compiler.
tidy() {
  local headers
  headers=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++
  clang-tidy -p "$build" --quiet --extra-arg=-isystem"$headers" --extra-arg=-isystem"$headers/x86_64-w64-mingw32" \
    src/console/console_windows.cpp src/main.cpp 2>&1 | grep -v 'warnings generated\.$' >"$build/clang-tidy.log" || true
  if [ -s "$build/clang-tidy.log" ]; then
    cat "$build/clang-tidy.log" >&2
    return 1
  fi
}
check "clang-tidy of the Windows unit" tidy

# One wine server for every run, started and booted before the first test:
# programs started side by side on a fresh server can hang. Its services
# must not hold a test's pipes open, so the boot has no standard streams.
# The prefix lives in the build folder, and without the menu builder wine
# writes nothing into the home folder.
export WINEPREFIX=$PWD/$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wine wineboot </dev/null >/dev/null 2>&1

code_page() {
  x86_64-w64-mingw32-g++-posix -std=c++20 -static -Wall -Wextra -Wconversion -Werror -Isrc \
    tests/windows/code_page_check.cpp src/texts/cp866_unicode.cpp -o "$build/code_page_check.exe" &&
    twice wine "$build/code_page_check.exe"
}
check "the console's code page 866 table against Windows' own" code_page

# The host build's tests, one at a time. Left out: the figures of the host
# build (peak memory, write sizes), the strace injections, and SIGPIPE,
# which Windows does not have: a closed pipe is a write error there, as in
# the robustness test with SIGPIPE ignored.
export COILCALC_UNDER_TEST="wine $exe"
check "session tests under wine" twice build/tests/session_test --gtest_filter='-*Batch*:*ReaderClosingThePipe*'
check "fault tests under wine" twice build/tests/fault_test
check "robustness tests under wine" twice build/tests/robustness_test --gtest_filter='-InjectedFaults.*'
unset COILCALC_UNDER_TEST

check "console test under wine" twice tests/windows/console_test.sh "$exe"

# The corpus: every session against the host build. A session that differs
# is run once more; only a difference that repeats fails.
corpus() {
  local dir=$build/corpus rerun=$build/corpus-rerun
  rm -rf "$dir" "$rerun"
  python3 tests/corpus/make_corpus.py "$dir"
  local compare=(python3 tests/corpus/compare_runs.py --reference build/coilcalc --candidate "wine $exe" --jobs 1)
  "${compare[@]}" --corpus "$dir" >"$build/corpus.log" && return 0
  cat "$build/corpus.log"
  mkdir -p "$rerun"
  sed -n 's/^\([^ ]*\.txt\): .*/\1/p' "$build/corpus.log" | sort -u | while read -r session; do
    cp "$dir/$session" "$rerun/"
  done
  echo "90-windows: the differing sessions once more"
  "${compare[@]}" --corpus "$rerun"
}
check "corpus against the host build" corpus

# The package: the program, the README with its pictures and the manual as
# text; the packaged program runs from cmd.exe.
package() {
  rm -f "$build"/coilcalc-*.zip
  (cd "$build" && cpack -G ZIP >/dev/null)
  local zip
  zip=$(ls "$build"/coilcalc-*-windows-x86_64.zip)
  local top=${zip##*/}
  top=${top%.zip}
  python3 -m zipfile -l "$zip"
  for file in coilcalc.exe README.md coilcalc.txt coilcalc.ru.txt docs/circuit.svg docs/phasors.svg; do
    python3 -m zipfile -l "$zip" | grep -q "^$top/$file " || {
      echo "$zip lacks $file" >&2
      return 1
    }
  done
  local scratch=$build/package-check
  rm -rf "$scratch"
  python3 -m zipfile -e "$zip" "$scratch"
  grep -q "^SYNOPSIS" "$scratch/$top/coilcalc.txt" || {
    echo "coilcalc.txt is no plain-text manual" >&2
    return 1
  }
  # As the README has it for cmd.exe, with CR LF answers: the host build's bytes.
  printf '10\r\n450\r\n100\r\n1\r\n60\r\n0\r\n' >"$scratch/$top/answers.txt"
  (cd "$scratch/$top" && twice wine cmd /c "coilcalc.exe < answers.txt > results.txt")
  build/coilcalc <"$scratch/$top/answers.txt" | cmp - "$scratch/$top/results.txt" || {
    echo "the packaged coilcalc.exe, run by cmd.exe, does not write the host build's bytes" >&2
    return 1
  }
}
check "ZIP package" package

if [ ${#failed[@]} -gt 0 ]; then
  printf '90-windows: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "90-windows: the Windows build passes"
