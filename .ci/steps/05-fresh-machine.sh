#!/usr/bin/env bash
# The README's two commands, exactly as the README has them, in a fresh clone
# on a machine without the line editor's development files: whatever this
# machine has installed of them is hidden in a mount namespace. Then the same
# build on a terminal with the editor's run-time library hidden as well: the
# plain reader answers.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
need_packages cmake g++ make git libgtest-dev libgmock-dev libedit2 util-linux

fail() {
  echo "05-fresh-machine: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git clone -q . "$scratch/coilcalc"
mkdir "$scratch/empty"

# A command is the indented line after its sentence in the README.
command_after() {
  awk -v sentence="$1" '$0 == sentence { getline; getline; sub(/^ +/, ""); print; exit }' README.md
}
start=$(command_after "Build and start the calculator:")
test=$(command_after "Build and run every test:")
[ -n "$start" ] && [ -n "$test" ] || fail "the README's two commands are not after their sentences"

# Run as root, or as root of a user namespace, which may mount too.
namespace=(unshare -m --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m --propagation private)

# in_fresh_machine COMMAND FILE...: runs the command in the clone with those
# of the files that exist hidden, a directory under an empty one, a file
# under /dev/null.
in_fresh_machine() {
  "${namespace[@]}" bash -c '
    clone=$1 empty=$2 command=$3
    shift 3
    for path in "$@"; do
      if [ -d "$path" ]; then
        mount --bind "$empty" "$path"
      elif [ -e "$path" ]; then
        mount --bind /dev/null "$path"
      fi
    done
    cd "$clone" && eval "$command"' in_fresh_machine "$scratch/coilcalc" "$scratch/empty" "$@"
}
# What a fresh machine lacks and CI installs: the line editor's development
# files, and MPFR's header (its library is the compiler's own), the
# reference of the elementary functions' tests.
development_files=(/usr/include/editline /usr/include/histedit.h /usr/lib/*-linux-gnu*/libedit.so
  /usr/lib/*-linux-gnu*/libedit.a /usr/lib/*-linux-gnu*/pkgconfig/libedit.pc
  /usr/include/mpfr.h /usr/include/*-linux-gnu*/mpfr.h)

# The worked example answered on standard input, as a user would type it.
answers=$'10\n450\n100\n1\n60\n0\n'
expected='Напряжение на входе цепи = 107.571 В,  фаза его = 85.382 град'
export CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" CTEST_PARALLEL_LEVEL="$(nproc)"

echo "05-fresh-machine: $start"
in_fresh_machine "$start" "${development_files[@]}" <<<"$answers" >"$scratch/start.out" ||
  fail "the README's first command failed"
iconv -f CP866 -t UTF-8 "$scratch/start.out" | grep -qF "$expected" ||
  fail "the calculator built by the README's first command did not print the worked example"

echo "05-fresh-machine: $test"
in_fresh_machine "$test" "${development_files[@]}" </dev/null >"$scratch/test.log" ||
  { cat "$scratch/test.log"; fail "the README's second command failed"; }
grep -E 'tests passed|MPFR not found' "$scratch/test.log"
grep -q 'MPFR not found' "$scratch/test.log" || fail "the build did not say that the tests against MPFR are left out"

# On a terminal without the editor's library the plain reader answers: the
# terminal tests of the build, those of line editing skipped.
echo "05-fresh-machine: on a terminal without libedit.so.2"
in_fresh_machine build/tests/terminal_test /usr/lib/*-linux-gnu*/libedit.so.2 >"$scratch/terminal.log" ||
  { cat "$scratch/terminal.log"; fail "the terminal tests failed without the line editor"; }
grep -q '^\[  SKIPPED \] Terminal.EachQuestionRecallsItsOwnAnswers' "$scratch/terminal.log" ||
  fail "the line editor was found although its library was hidden"
echo "05-fresh-machine: the README's commands work without libedit-dev and MPFR, and the plain reader without libedit2"
