#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over src/ and fuzz/, cppcheck over everything
# built, both from the compile commands of a clang build, and the format
# check of every tracked C++ file. Any finding fails the step.
set -euo pipefail
source .ci/lib.sh
need_packages cmake clang-14 libclang-rt-14-dev clang-tidy cppcheck clang-format libgtest-dev libgmock-dev

# Configuring is enough: the analysers read compile_commands.json.
cmake -S . -B build-tidy -DCMAKE_CXX_COMPILER=clang++-14 -DCOILCALC_FUZZ=ON >/dev/null

echo "ci: clang-tidy"
if ! git ls-files 'src/*.cpp' 'fuzz/*.cpp' | xargs -P "$(nproc)" -n 1 clang-tidy -p build-tidy --quiet \
  >build-tidy/clang-tidy.log 2>&1; then
  grep -v 'warnings generated\.$' build-tidy/clang-tidy.log
  exit 1
fi

echo "ci: cppcheck"
cppcheck --project=build-tidy/compile_commands.json --std=c++20 --library=googletest --library=posix \
  --enable=warning,performance,portability --error-exitcode=1 --inline-suppr \
  --suppressions-list=.cppcheck-suppressions -q -j "$(nproc)"

echo "ci: clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
