#!/usr/bin/env bash
# The WebAssembly build: builds the node runner, the page and the unit tests
# with emscripten (the page's chart library comes from npm, pinned in
# web/package.json), runs the unit tests in node (ctest), runs every session
# of the generated corpus through the node runner and the native program and
# compares their bytes and exit statuses, runs the stream fault and terminal
# tests against the runner, then runs the page's tests in Chromium: its
# hints, faults, steps, sweep (against build/coilcalc), drawings, a phone's
# width, its link and the page offline.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
need_packages cmake g++ make python3 emscripten chromium googletest

# The host build: the reference program and the tests run against the node
# runner, when the step runs on its own.
if [ ! -x build/coilcalc ] || [ ! -x build/tests/stream_faults_test ] || [ ! -x build/tests/terminal_test ]; then
  cmake -S . -B build -DCOILCALC_TESTS=ON >/dev/null
  cmake --build build -j"$(nproc)" --target coilcalc stream_faults_test terminal_test
fi
(cd web && npm ci --no-audit --no-fund)
emcmake cmake -S . -B build-web -DCOILCALC_WERROR=ON -DCOILCALC_TESTS=ON >/dev/null
cmake --build build-web -j"$(nproc)"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
python3 tests/corpus/make_corpus.py "$corpus"
status=0
ctest --test-dir build-web -j "$(nproc)" --output-on-failure || status=1
python3 tests/corpus/compare_runs.py --corpus "$corpus" --reference build/coilcalc \
  --candidate "node build-web/coilcalc.js" --jobs "$(nproc)" || status=1

# The host build's tests of hostile streams and of a terminal, against the
# node runner: what it does with a full, closed or non-blocking stream, and
# on a pseudo-terminal its texts and notices in the locale's set, Ctrl-D and a non-blocking terminal
# (the tests skip what only the native build has).
export COILCALC_UNDER_TEST="node build-web/coilcalc.js"
build/tests/stream_faults_test || status=1
build/tests/terminal_test || status=1
unset COILCALC_UNDER_TEST

(cd web && npm test) || status=1
exit $status
