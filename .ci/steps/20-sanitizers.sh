#!/usr/bin/env bash
# The program and every test built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report ends the process that made it, so
# the whole suite fails on the first one.
set -euo pipefail
source .ci/lib.sh
need_packages cmake g++ make libgtest-dev libgmock-dev strace

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOILCALC_SANITIZE=ON -DCOILCALC_WERROR=ON
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
