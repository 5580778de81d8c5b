#!/usr/bin/env bash
# The same bytes on other machines: cross-build the program and its unit
# tests for aarch64 and riscv64, run the unit tests under qemu-user (ctest,
# with the tests against MPFR on aarch64), and run each program against the
# end-to-end fault and session tests of the host build and against the host
# program on the session corpus (standard output, standard error and exit
# status of every session). Every check runs; the step fails if any of them
# failed.
set -euo pipefail
source .ci/lib.sh
# MPFR of the target for the tests against it: Debian's arm64 packages,
# installed beside the host's (multiarch); Debian 12 has no riscv64 port.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture arm64
fi
need_packages g++-aarch64-linux-gnu g++-riscv64-linux-gnu qemu-user python3 cmake make googletest \
  libmpfr-dev:arm64 libgmp-dev:arm64

corpus=build-corpus
rm -rf "$corpus"
python3 tests/corpus/make_corpus.py "$corpus"

failed=()
check() {
  local name="$1"
  shift
  "$@" || failed+=("$name")
}

for arch in aarch64 riscv64; do
  echo "ci: cross build for $arch"
  cmake -S . -B "build-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-linux-gnu.cmake" \
    -DCOILCALC_TESTS=ON -DCOILCALC_LINE_EDITOR=OFF -DCOILCALC_WERROR=ON >/dev/null
  cmake --build "build-$arch" -j"$(nproc)"
  emulator="qemu-$arch -L /usr/$arch-linux-gnu"

  check "$arch unit tests" ctest --test-dir "build-$arch" -j "$(nproc)" --output-on-failure

  export COILCALC_UNDER_TEST="$emulator $PWD/build-$arch/coilcalc"
  check "$arch fault tests" build/tests/fault_test
  # Peak memory and write sizes are figures of the host build, not of the emulator.
  check "$arch session tests" build/tests/session_test --gtest_filter='-*Batch*'
  unset COILCALC_UNDER_TEST

  check "$arch corpus" python3 tests/corpus/compare_runs.py --corpus "$corpus" \
    --reference build/coilcalc --candidate "$emulator build-$arch/coilcalc"
done

if [ ${#failed[@]} -gt 0 ]; then
  printf 'ci: failed: %s\n' "${failed[@]}"
  exit 1
fi
