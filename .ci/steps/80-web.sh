#!/usr/bin/env bash
# The WebAssembly build: builds the node runner and the page with emscripten,
# runs every session of the generated corpus through the node runner and
# the native program and compares their bytes and exit statuses, checks the
# runner's texts on a terminal, then runs the page's tests in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
need_packages cmake g++ make python3 bsdutils emscripten chromium

if [ ! -x build/coilcalc ]; then
  cmake -S . -B build -DCOILCALC_TESTS=OFF -DCOILCALC_LINE_EDITOR=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target coilcalc
fi
emcmake cmake -S . -B build-web -DCOILCALC_WERROR=ON >/dev/null
cmake --build build-web -j"$(nproc)"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
python3 tests/corpus/make_corpus.py "$corpus"
status=0
python3 tests/corpus/compare_runs.py --corpus "$corpus" --reference build/coilcalc \
  --candidate "node build-web/coilcalc.js" --jobs "$(nproc)" || status=1

# On a terminal the node runner shows the texts in UTF-8, which node's
# terminals read (script gives it one; the answers come from a file).
printf '10\n450\n100\n1\n60\n0\n' >"$corpus/answers"
script -qec "node build-web/coilcalc.js < $corpus/answers" /dev/null >"$corpus/terminal" </dev/null || status=1
grep -qF 'Напряжение на входе цепи = 107.571 В,  фаза его = 85.382 град' "$corpus/terminal" || {
  echo "80-web: the node runner on a terminal does not show the worked example in UTF-8" >&2
  status=1
}

(cd web && npm ci --no-audit --no-fund && npm test) || status=1
exit $status
