#!/usr/bin/env bash
# The README's two commands, exactly as the README has them, in a fresh clone
# on a machine without what a fresh machine lacks: whatever this machine has
# installed of it is hidden in a mount namespace. The run command with
# GoogleTest hidden too must start the calculator and build no test, and
# -DCOILCALC_TESTS=ON must then stop with one line naming the package. Then
# the same build on a terminal with the editor's run-time library hidden as
# well: the plain reader answers. The test command with GoogleTest hidden
# must fail, having no test to run.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
need_packages cmake g++ make git libgtest-dev libedit2 util-linux

fail() {
  echo "05-fresh-machine: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/empty"

start=$(readme_command "Build and start the calculator:")
test=$(readme_command "Build and run every test:")
[ -n "$start" ] && [ -n "$test" ] || fail "the README's two commands are not after their sentences"

# Run as root, or as root of a user namespace, which may mount too.
namespace=(unshare -m --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m --propagation private)

# in_fresh_machine COMMAND FILE...: runs the command in the clone "$clone"
# with those of the files that exist hidden, a directory under an empty one,
# a file under /dev/null.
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
    cd "$clone" && eval "$command"' in_fresh_machine "$clone" "$scratch/empty" "$@"
}
# What a fresh machine lacks and CI installs: the line editor's development
# files, and MPFR's header (its library is the compiler's own), the
# reference of the elementary functions' tests.
development_files=(/usr/include/editline /usr/include/histedit.h /usr/lib/*-linux-gnu*/libedit.so
  /usr/lib/*-linux-gnu*/libedit.a /usr/lib/*-linux-gnu*/pkgconfig/libedit.pc
  /usr/include/mpfr.h /usr/include/*-linux-gnu*/mpfr.h)
# GoogleTest and GoogleMock, which the run command must do without.
google_test=(/usr/include/gtest /usr/include/gmock /usr/lib/*-linux-gnu*/cmake/GTest /usr/src/googletest
  /usr/lib/*-linux-gnu*/libgtest*.a /usr/lib/*-linux-gnu*/libgmock*.a
  /usr/lib/*-linux-gnu*/pkgconfig/gtest*.pc /usr/lib/*-linux-gnu*/pkgconfig/gmock*.pc)

# The worked example answered on standard input, as a user would type it.
answers=$'10\n450\n100\n1\n60\n0\n'
expected='Напряжение на входе цепи = 107.571 В,  фаза его = 85.382 град'

# start_in_fresh_clone NAME FILE...: the run command in a fresh clone with
# those files hidden; it must start the calculator and build no test.
start_in_fresh_clone() {
  clone=$scratch/$1
  shift
  git clone -q . "$clone"
  in_fresh_machine "$start" "$@" <<<"$answers" >"$clone.out" || fail "the README's first command failed"
  iconv -f CP866 -t UTF-8 "$clone.out" | grep -qF "$expected" ||
    fail "the calculator built by the README's first command did not print the worked example"
  if [ -d "$clone/build/tests" ]; then
    local built_tests
    built_tests=$(find "$clone/build/tests" -type f -perm -u+x)
    [ -z "$built_tests" ] || fail "the README's first command built tests:"$'\n'"$built_tests"
  fi
}

echo "05-fresh-machine: $start"
start_in_fresh_clone with-google-test "${development_files[@]}"
echo "05-fresh-machine: $start, without GoogleTest"
start_in_fresh_clone coilcalc "${development_files[@]}" "${google_test[@]}"
grep -qF 'GoogleTest not found (libgtest-dev): the tests are not built' "$clone.out" ||
  fail "configuring without GoogleTest did not say that the tests are left out"

# Asked for the tests without GoogleTest, configuring stops with one line.
in_fresh_machine "cmake -S . -B build-tests-on -DCOILCALC_TESTS=ON" "${google_test[@]}" \
  >"$scratch/tests-on.log" 2>&1 && fail "-DCOILCALC_TESTS=ON without GoogleTest did not stop"
grep -qxF '  COILCALC_TESTS=ON needs GoogleTest: install libgtest-dev' "$scratch/tests-on.log" ||
  { cat "$scratch/tests-on.log"; fail "-DCOILCALC_TESTS=ON without GoogleTest did not name the package"; }

# Without GoogleTest the test command builds no test, and must fail rather
# than pass with none.
echo "05-fresh-machine: $test, without GoogleTest"
in_fresh_machine "$test" "${development_files[@]}" "${google_test[@]}" </dev/null >"$scratch/no-tests.log" 2>&1 &&
  { cat "$scratch/no-tests.log"; fail "the README's second command passed without GoogleTest, with no test"; }
grep -qF 'No tests were found' "$scratch/no-tests.log" ||
  { cat "$scratch/no-tests.log"; fail "the README's second command failed without GoogleTest, but not for want of tests"; }

# The test command in the clone built without GoogleTest, as after a user
# has installed it.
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
echo "05-fresh-machine: the run command works without GoogleTest and the test command fails without it, both commands work without libedit-dev and MPFR, and the plain reader without libedit2"
