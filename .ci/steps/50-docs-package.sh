#!/usr/bin/env bash
# The install, the Debian package, the manual pages and the pictures: builds a
# Release tree, installs it under a scratch prefix, packages it and checks
# the package with lintian, renders the manual pages with every warning on,
# and redraws the pictures from the program's own output to check that the
# committed ones still agree with it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

need_packages cmake g++ make git librsvg2-bin groff-base man-db python3 dpkg-dev file fonts-dejavu-core lintian

build=build-package
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "50-docs-package: $*" >&2
  exit 1
}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCOILCALC_TESTS=OFF -DCOILCALC_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# installed_files ROOT: the files under ROOT, one a line, sorted.
installed_files() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

# The install: the program, its pages, the README, the licence and the two
# pictures the manual names, nothing else.
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=$(printf '%s\n' bin/coilcalc share/doc/coilcalc/LICENSE share/doc/coilcalc/README.md \
  share/doc/coilcalc/docs/circuit.svg share/doc/coilcalc/docs/phasors.svg \
  share/man/man1/coilcalc.1.gz share/man/ru/man1/coilcalc.1.gz)
installed=$(installed_files "$prefix")
[ "$installed" = "$expected" ] || fail "the install holds"$'\n'"$installed"$'\n'"instead of"$'\n'"$expected"
[ -x "$prefix/bin/coilcalc" ] || fail "the installed coilcalc is not executable"
cmp -s LICENSE "$prefix/share/doc/coilcalc/LICENSE" || fail "the installed LICENSE is not the project's"
# The installed README's links, and those of the documents it links to, hold.
python3 - "$prefix/share/doc/coilcalc" <<'CHECK' || fail "the installed documents have broken links"
import pathlib, re, sys

broken = []
for document in pathlib.Path(sys.argv[1]).rglob("*.md"):
    for target in re.findall(r"\]\(([^)#]+)(?:#[^)]*)?\)", document.read_text(encoding="utf-8")):
        if "://" not in target and not (document.parent / target).exists():
            broken.append(f"{document.name}: {target}")
if broken:
    print("\n".join(broken), file=sys.stderr)
sys.exit(1 if broken else 0)
CHECK
file "$prefix/bin/coilcalc" | grep -q 'ELF 64-bit' || fail "the installed coilcalc is no executable"
zcat "$prefix/share/man/ru/man1/coilcalc.1.gz" | iconv -f UTF-8 -t UTF-8 >/dev/null || fail "the Russian page is not UTF-8"
zcat "$prefix/share/man/man1/coilcalc.1.gz" | cmp -s - docs/coilcalc.1 || fail "the installed page is not docs/coilcalc.1"
# The installed Russian page, read the way the manual pages say.
LC_ALL=C.UTF-8 MANPATH="$prefix/share/man" man -L ru coilcalc 2>/dev/null | grep -q 'ОПИСАНИЕ' ||
  fail "man -L ru coilcalc does not show the installed Russian page"

# The package.
rm -f "$build"/coilcalc_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/coilcalc_*.deb)
# Debian's own checks: no error and no warning (an override says why beside
# it, cmake/debian/lintian-overrides).
lintian --fail-on error,warning "$deb" || fail "lintian finds fault with $deb"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "$deb does not depend on libc6"
[ "$(dpkg-deb -f "$deb" Section)" = electronics ] || fail "$deb has the wrong section"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0.0-1 ] || fail "$deb has no Debian revision"
# What the install has, with the licence as Debian's copyright file and the
# changelog in its place; no screenshot, no developers' document.
dpkg-deb -x "$deb" "$scratch/root"
expected=$(printf '%s\n' usr/bin/coilcalc usr/share/doc/coilcalc/README.md usr/share/doc/coilcalc/changelog.Debian.gz \
  usr/share/doc/coilcalc/copyright usr/share/doc/coilcalc/docs/circuit.svg usr/share/doc/coilcalc/docs/phasors.svg \
  usr/share/lintian/overrides/coilcalc usr/share/man/man1/coilcalc.1.gz usr/share/man/ru/man1/coilcalc.1.gz)
packaged=$(installed_files "$scratch/root")
[ "$packaged" = "$expected" ] || fail "$deb holds"$'\n'"$packaged"$'\n'"instead of"$'\n'"$expected"
# The copyright file holds the licence's every line.
python3 - LICENSE "$scratch/root/usr/share/doc/coilcalc/copyright" <<'CHECK' || fail "the package's copyright is not LICENSE"
import sys

licence, copyright = (open(path, encoding="utf-8").read() for path in sys.argv[1:])
words = lambda text: text.replace("\n .\n", "\n").split()
holder = next(line for line in licence.splitlines() if line.startswith("Copyright (c) "))
body = licence.split(holder, 1)[1]
ok = copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
ok = ok and f"Copyright: {holder.removeprefix('Copyright (c) ')}\n" in copyright and "License: Expat\n" in copyright
sys.exit(0 if ok and " ".join(words(body)) in " ".join(words(copyright)) else 1)
CHECK
# The packaged program runs and prints the worked example.
printf '10\n450\n100\n1\n60\n0\n' | "$scratch/root/usr/bin/coilcalc" | iconv -f CP866 -t UTF-8 >"$scratch/example"
grep -q 'Напряжение на входе цепи = 107.571 В,  фаза его = 85.382 град' "$scratch/example" ||
  fail "the packaged coilcalc does not print the worked example"

# The manual pages: UTF-8 with Cyrillic, so preconv (-k) and a UTF-8 device.
for page in docs/coilcalc.1 docs/coilcalc.ru.1; do
  warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on $page:"$'\n'"$warnings"
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page:"$'\n'"$warnings"
done

# The numbers the README and both manual pages give for a negative angle and
# a negative current: what the program prints, and what the circuit has by
# complex arithmetic, independent of the program's steps.
python3 - "$build/coilcalc" README.md docs/coilcalc.1 docs/coilcalc.ru.1 <<'CHECK' || fail "the documents' numbers for a negative current or angle are not the program's and the circuit's"
import cmath, math, re, subprocess, sys

binary, documents = sys.argv[1], sys.argv[2:]
r1, r2, u_coil = 10, 450, 100


def printed(current, angle):
    answers = f"{r1}\n{r2}\n{u_coil}\n{current}\n{angle}\n0\n"
    output = subprocess.run([binary], input=answers.encode(), capture_output=True, check=True).stdout
    line = re.search(r"= *(\S+) В,  фаза его = *(\S+) град", output.decode("cp866"))
    return line.group(1), line.group(2)


def circuit(current, angle):
    coil_voltage = cmath.rect(u_coil, math.pi / 2)
    total = cmath.rect(current, math.radians(90 - angle)) + coil_voltage / r2
    u_in = coil_voltage + r1 * total
    return f"{abs(u_in):.3f}", f"{math.degrees(cmath.phase(u_in)):.3f}"


numbers = []
for current, angle in ((1, -30), (-1, 60)):
    numbers += printed(current, angle) + circuit(current, angle)
# At +30 the program prints the circuit's input voltage, the one of -30.
assert printed(1, 30)[0] == circuit(1, -30)[0], "+30 and -30 differ in the circuit"
missing = [(document, number) for document in documents for number in numbers
           if number not in open(document, encoding="utf-8").read()]
for document, number in missing:
    print(f"{document} lacks {number}", file=sys.stderr)
sys.exit(1 if missing else 0)
CHECK

# The pictures: redrawn from this build's output, they must be the committed ones.
python3 docs/make_pictures.py --binary "$build/coilcalc" --output-dir "$scratch/pictures"
for picture in circuit.svg phasors.svg; do
  diff -u "docs/$picture" "$scratch/pictures/$picture" ||
    fail "docs/$picture differs from what docs/make_pictures.py draws now; run it and commit the result"
  rsvg-convert "docs/$picture" -o "$scratch/${picture%.svg}.png"
  file "$scratch/${picture%.svg}.png" | grep -q 'PNG image data' || fail "docs/$picture did not render"
done
echo "50-docs-package: install, package, manual pages and pictures are in order"
