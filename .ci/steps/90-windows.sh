#!/usr/bin/env bash
# The Windows build: cross-built with MinGW, it must import nothing beyond
# KERNEL32.dll and msvcrt.dll and pass clang-tidy. Under wine the unit tests
# built with it must pass (ctest), its code page 866 table must agree with
# Windows' own; it must pass the end-to-end session, fault and robustness
# tests of the host build, give the host build's bytes, standard error and
# status on every session of the corpus, and show its texts and edit the
# lines typed on a console (tests/windows/console_test.sh); and cpack must
# make its ZIP. Every check
# runs; the step fails if any did.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

need_packages cmake make python3 g++-mingw-w64-x86-64-posix wine64 wine tmux clang-tidy googletest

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
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DCOILCALC_WERROR=ON \
  -DCOILCALC_TESTS=ON >/dev/null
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
    src/console/platform_windows.cpp src/main.cpp 2>&1 | grep -v 'warnings generated\.$' >"$build/clang-tidy.log" || true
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

# The unit tests, each in a wine process of its own (the toolchain's
# emulator).
check "unit tests under wine" ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --repeat until-pass:2

code_page() {
  x86_64-w64-mingw32-g++-posix -std=c++20 -static -Wall -Wextra -Wconversion -Werror -Isrc \
    tests/windows/code_page_check.cpp src/texts/cp866_unicode.cpp -o "$build/code_page_check.exe" &&
    twice wine "$build/code_page_check.exe"
}
check "the console's code page 866 table against Windows' own" code_page

# The host build's tests, one at a time. Left out: the figures of the host
# build (peak memory, write sizes) and the strace injections. The stream
# fault table knows what the Windows build does where it differs: a closed
# pipe is a write error there, since Windows has no SIGPIPE.
export COILCALC_UNDER_TEST="wine $exe"
check "session tests under wine" twice build/tests/session_test --gtest_filter='-*Batch*'
check "fault tests under wine" twice build/tests/fault_test
check "robustness tests under wine" twice build/tests/robustness_test --gtest_filter='-InjectedFaults.*'
check "stream fault tests under wine" twice build/tests/stream_faults_test
unset COILCALC_UNDER_TEST

# The console test's helper that shows the console's input mode before and
# after the program.
console() {
  x86_64-w64-mingw32-g++-posix -std=c++20 -static -Wall -Wextra -Wconversion -Werror \
    tests/windows/console_mode.cpp -o "$build/console_mode.exe" &&
    twice tests/windows/console_test.sh "$exe" "$build/console_mode.exe"
}
check "console test under wine" console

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

# The package: the program, its Windows manual in English and in Russian,
# the pictures the manual names and the licence, nothing else; the packaged
# program runs from cmd.exe.
package() {
  rm -f "$build"/coilcalc-*.zip
  (cd "$build" && cpack -G ZIP >/dev/null)
  local zip
  zip=$(ls "$build"/coilcalc-*-windows-x86_64.zip)
  local top=${zip##*/}
  top=${top%.zip}
  local contents expected
  contents=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$zip")
  expected=$(printf "$top/%s\n" LICENSE.txt coilcalc.exe coilcalc.ru.txt coilcalc.txt docs/circuit.svg docs/phasors.svg)
  [ "$contents" = "$expected" ] || {
    echo "$zip holds"$'\n'"$contents"$'\n'"instead of"$'\n'"$expected" >&2
    return 1
  }
  local scratch=$build/package-check
  rm -rf "$scratch"
  python3 -m zipfile -e "$zip" "$scratch"
  cmp -s LICENSE "$scratch/$top/LICENSE.txt" || {
    echo "$zip holds no LICENSE.txt of the project's licence" >&2
    return 1
  }
  # As the manual has it for cmd.exe, with CR LF answers: the host build's bytes.
  printf '10\r\n450\r\n100\r\n1\r\n60\r\n0\r\n' >"$scratch/$top/answers.txt"
  build/coilcalc <"$scratch/$top/answers.txt" | iconv -f CP866 -t UTF-8 >"$scratch/example.txt"
  windows_manual "$scratch/$top/coilcalc.txt" 'Ctrl-Z, then Enter' "$scratch/example.txt" || return 1
  windows_manual "$scratch/$top/coilcalc.ru.txt" 'Ctrl-Z, затем Enter' "$scratch/example.txt" || return 1
  (cd "$scratch/$top" && twice wine cmd /c "coilcalc.exe < answers.txt > results.txt")
  build/coilcalc <"$scratch/$top/answers.txt" | cmp - "$scratch/$top/results.txt" || {
    echo "the packaged coilcalc.exe, run by cmd.exe, does not write the host build's bytes" >&2
    return 1
  }
}

# windows_manual FILE PHRASE EXAMPLE: a manual for Windows users, as Windows
# tools read it (a UTF-8 byte order mark, CR LF line ends), that tells how
# to end the input there (PHRASE) and how to read results from cmd and
# PowerShell, gives the result lines of the EXAMPLE session as the program
# prints them, and says nothing of what only Linux has.
windows_manual() {
  python3 - "$@" <<'CHECK'
import re, sys

path, phrase, example = sys.argv[1], sys.argv[2], open(sys.argv[3], encoding="utf-8").read()
data = open(path, "rb").read()
problems = []
if not data.startswith(b"\xef\xbb\xbf"):
    problems.append("no UTF-8 byte order mark")
if data.count(b"\n") != data.count(b"\r\n"):
    problems.append("a line end other than CR LF")
text = data.decode("utf-8-sig")
for needed in [phrase, "cmd", "PowerShell", "chcp 866", "GetEncoding(866)", "%ERRORLEVEL%", "$LASTEXITCODE"]:
    if needed not in text:
        problems.append(f"nothing of {needed}")
for line in re.findall(r"(?:Напряжение|Ток через).*", example):
    if line not in text:
        problems.append(f"not the program's line {line!r}")
for linux in re.findall(r"iconv|terminfo|editrc|ctrl-d", text, re.IGNORECASE):
    problems.append(f"Linux's {linux!r}")
for problem in problems:
    print(f"{path}: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
CHECK
}
check "ZIP package" package

if [ ${#failed[@]} -gt 0 ]; then
  printf '90-windows: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "90-windows: the Windows build passes"
