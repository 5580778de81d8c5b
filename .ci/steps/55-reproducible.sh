#!/usr/bin/env bash
# The same bytes twice: the Debian package and the Windows ZIP, each built
# twice from the commit checked out, in two clones at different paths and at
# different times, with SOURCE_DATE_EPOCH unset as a user's shell has it,
# must be byte-identical.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

need_packages cmake g++ make git dpkg-dev file g++-mingw-w64-x86-64-posix

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "55-reproducible: $*" >&2
  exit 1
}

# package CLONE: clones the commit into CLONE, builds the .deb and the ZIP
# there, and leaves them in CLONE/packages.
package() {
  local clone=$1
  git clone -q . "$clone"
  (
    cd "$clone"
    unset SOURCE_DATE_EPOCH
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOILCALC_TESTS=OFF >/dev/null
    cmake --build build -j"$(nproc)" >/dev/null
    (cd build && cpack -G DEB >/dev/null)
    cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DCOILCALC_TESTS=OFF >/dev/null
    cmake --build build-win -j"$(nproc)" >/dev/null
    (cd build-win && cpack -G ZIP >/dev/null)
    mkdir packages
    mv build/coilcalc_*.deb build-win/coilcalc-*.zip packages/
  )
}

package "$scratch/first"
# A second later at the least, so that any time of the build would show.
sleep 1
package "$scratch/a/longer/path/second"

first=$(cd "$scratch/first/packages" && ls)
second=$(cd "$scratch/a/longer/path/second/packages" && ls)
[ "$first" = "$second" ] || fail "the two builds made"$'\n'"$first"$'\n'"and"$'\n'"$second"
for name in $first; do
  cmp "$scratch/first/packages/$name" "$scratch/a/longer/path/second/packages/$name" ||
    fail "$name differs between two builds of one commit"
done
echo "55-reproducible: two builds of one commit give the same $(echo $first)"
