#!/usr/bin/env bash
# The fault stop must not depend on floating-point traps, which most aarch64
# cores (and qemu) cannot enable: cross-build for aarch64 and run the
# end-to-end fault and session tests of the host build against that binary
# under qemu-user.
set -euo pipefail
source .ci/lib.sh
need_packages g++-aarch64-linux-gnu qemu-user

cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCOILCALC_TESTS=OFF -DCOILCALC_LINE_EDITOR=OFF -DCOILCALC_WERROR=ON
cmake --build build-aarch64 -j"$(nproc)"

export COILCALC_UNDER_TEST="qemu-aarch64 -L /usr/aarch64-linux-gnu $PWD/build-aarch64/coilcalc"
build/tests/fault_test
# Peak memory and write sizes are figures of the host build, not of the emulator.
build/tests/session_test --gtest_filter='-*Batch*'
