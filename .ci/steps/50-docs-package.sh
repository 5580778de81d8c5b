#!/usr/bin/env bash
# The install, the Debian package, the manual pages and the pictures: builds a
# Release tree, installs it under a scratch prefix, packages it, renders the
# manual pages with every warning on, and redraws the pictures from the
# program's own output to check that the committed ones still agree with it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

need_packages cmake g++ make librsvg2-bin groff-base man-db python3 dpkg-dev file fonts-dejavu-core

build=build-package
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "50-docs-package: $*" >&2
  exit 1
}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCOILCALC_TESTS=OFF -DCOILCALC_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# The install.
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/coilcalc share/man/man1/coilcalc.1 share/man/ru/man1/coilcalc.1; do
  [ -f "$prefix/$file" ] || fail "the install lacks $file"
done
[ -x "$prefix/bin/coilcalc" ] || fail "the installed coilcalc is not executable"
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
iconv -f UTF-8 -t UTF-8 "$prefix/share/man/ru/man1/coilcalc.1" >/dev/null || fail "the Russian page is not UTF-8"

# The package.
rm -f "$build"/coilcalc_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/coilcalc_*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' >"$scratch/contents"
for file in ./usr/bin/coilcalc ./usr/share/man/man1/coilcalc.1 ./usr/share/man/ru/man1/coilcalc.1; do
  grep -qx -- "$file" "$scratch/contents" || fail "$deb lacks $file"
done
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "$deb does not depend on libc6"
[ "$(dpkg-deb -f "$deb" Section)" = electronics ] || fail "$deb has the wrong section"
# The packaged program runs and prints the worked example.
dpkg-deb -x "$deb" "$scratch/root"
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
