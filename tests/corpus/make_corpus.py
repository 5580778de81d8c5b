#!/usr/bin/env python3
"""Writes a corpus of session answer files for comparing two builds byte for byte.

    python3 tests/corpus/make_corpus.py OUTDIR [--random N] [--seed S]

Every file is one run's standard input. The corpus holds the worked example
and the circuit's edge rows, every fault stop, NaN and infinity answers,
huge and tiny values, long and odd lines, the input ending at each prompt,
decimal answers whose exact value lies within 2^-64 of a binary64 midpoint
(where a conversion that does not round at 64 bits first prints other
digits), and random sessions. The same arguments always write the same files.
"""

import argparse
import os
import random
import struct
from fractions import Fraction

WORKED = ["10", "450", "100", "1", "60"]


def session(*iterations, head=("10", "450"), last="0"):
    """R1, R2, then each iteration's voltage, current, angle; 1 between them."""
    lines = list(head)
    for i, it in enumerate(iterations):
        lines += list(it)
        lines.append("1" if i + 1 < len(iterations) else last)
    return "".join(line + "\n" for line in lines).encode("cp866")


def fixed_sessions():
    s = {}
    s["worked-example"] = session(WORKED[2:])
    rows = [
        ("20", "300", "50", "0.5", "45"), ("5", "1000", "220", "2", "80"),
        ("100", "50", "10", "0.01", "30"), ("22", "820", "36", "2.5", "35"),
        ("12", "330", "230", "1.5", "35"), ("10", "450", "100", "1", "0"),
        ("10", "450", "100", "1", "200"), ("10", "450", "100", "-1", "60"),
        ("10", "450", "100", "1", "90"), ("10", "450", "100", "1", "1e-310"),
        ("10", "450", "100", "1", "1e18"), ("10", "450", "100", "1", "-1e18"),
        ("10", "450", "-", "1", "60"), ("10", "450", "100", "1", "647.7018707454843"),
        ("1e28", "450", "100", "3.16119", "647.7018707454843"),
        ("10", "1", "479526.745499999990", "1", "60"),
        ("10", "1", "204142877434358939e5", "1", "60"),
    ]
    for i, row in enumerate(rows):
        s[f"edge-row-{i:02d}"] = session(row[2:], head=row[:2])
    faults = [
        ("10", "0", "100", "1", "60"), ("10", "0", "0", "1", "60"), ("10", "", "100", "1", "60"),
        ("0", "0", "100", "1", "60"), ("10", "450", "100", "0", "60"), ("10", "450", "0", "0", "60"),
        ("0", "450", "100", "1", "60"), ("0", "450", "0", "1", "60"), ("10", "1e-300", "1e10", "1", "60"),
        ("10", "1", "1e200", "1", "60"), ("1e300", "1", "1e10", "1", "60"),
        ("10", "450", "100", "1e-320", "60"), ("1e-310", "450", "100", "1", "60"),
        ("1e300", "1e300", "1e308", "1", "60"), ("10", "1e200", "1e200", "1", "60"),
        ("10", "450", "+INF", "1", "60"), ("10", "450", "100", "+INF", "60"),
        ("10", "450", "100", "1", "+INF"), ("10", "0", "100", "+INF", "90"),
        ("+INF", "450", "100", "1", "60"), ("10", "+INF", "100", "1", "60"),
        ("10", "450", "-INF", "1", "60"), ("-INF", "-INF", "-INF", "-INF", "-INF"),
    ]
    for i, row in enumerate(faults):
        s[f"fault-{i:02d}"] = session(row[2:], head=row[:2])
    s["fault-second-iteration"] = session(WORKED[2:], ("100", "0", "60"))
    s["fault-conversion-r1"] = b"2e4932\n450\n100\n1\n60\n0\n"
    s["fault-conversion-voltage"] = b"10\n450\n2e4932\n1\n60\n0\n"
    s["fault-conversion-angle"] = b"10\n450\n100\n1\n-1.19e4932\n0\n"
    s["largest-extended"] = b"1e4932\n450\n100\n1\n60\n0\n"
    nans = ["+NAN", "-NAN", "+NAN0", "-NANx"]
    for i, nan in enumerate(nans):
        for j in range(5):
            row = list(WORKED)
            row[j] = nan
            s[f"nan-{i}-{j}"] = session(row[2:], head=row[:2])
    s["nan-both"] = session(("-NAN", "+NAN", "-NAN"))
    s["nan-and-huge"] = session(("-NAN", "1e300", "1e-300"), ("1e308", "-NAN", "60"))
    huge_tiny = ["1e400", "1e-400", "-1e400", "1e308", "1.7976931348623157e308", "4.9e-324", "2.5e-324",
                 "2.4e-324", "2.2250738585072014e-308", "2.2250738585072011e-308", "1e4932", "1e-4932",
                 "1e-4950", "1e5000", "0e5000", "-0e-5000", "1" + "0" * 400, "0." + "0" * 300 + "1",
                 "123456789012345678901234567890", "0.000000000000000000000000000001234567890123456789"]
    for i, value in enumerate(huge_tiny):
        s[f"huge-tiny-voltage-{i:02d}"] = session((value, "1", "60"), head=("10", "1"))
        s[f"huge-tiny-r2-{i:02d}"] = session(("1e20", "1", "60"), head=("10", value))
    s["long-lines"] = session(("1" * 79, "2" * 80, "3" * 200), ("9" * 5000, "1e" + "0" * 100, "60"))
    s["long-digits-79-80"] = session(("0." + "1" * 77, "1." + "2" * 78, "60"))
    s["carriage-returns"] = b"1\r0\r\n450\r\n\r100\n1\r\n60\r\n0\r\n"
    s["ctrl-z"] = b"10\n450\n100\n1\n60\x1a\n1\n"
    s["ctrl-z-alone"] = b"10\n450\n\x1a100\n"
    s["no-final-line-feed"] = b"10\n450\n100\n1\n60\n0"
    s["unit-letters"] = "10 Ом\n450\n100В\n1А\n60 град\n0\n".encode("cp866")
    s["decimal-comma"] = b"10\n450\n100\n1,5\n60\n0\n"
    s["nul-bytes"] = b"10\x00\n450\n1\x0000\n1\n60\n0\n"
    for i, answer in enumerate(["1", "  1", "+1", "01", "1.5", "65537", "-65535", "", "0", "2", "-1", "+ 1",
                                "4294967297", "-4294901759"]):
        s[f"continue-{i:02d}"] = ("10\n450\n100\n1\n60\n" + answer + "\n100\n2\n60\n0\n").encode("cp866")
    # The input ending at each prompt, with and without a line end.
    whole = "10\n450\n100\n1\n60\n1\n100\n2\n60\n"
    cut = 0
    for k in range(whole.count("\n") + 1):
        s[f"end-after-{k}"] = whole[:cut].encode()
        if k < whole.count("\n"):
            s[f"end-partial-{k}"] = (whole[:cut] + "7").encode()
            cut = whole.index("\n", cut) + 1
    return s


def double_from_bits(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def exact(x):
    return Fraction(x)


def midpoint_answers(rng, count):
    """Decimal answers of at most 18 significant digits lying within 2^-64 of a binary64 midpoint."""
    found = []
    while len(found) < count:
        # A positive normal double: ordinary magnitudes, those that print
        # all their digits (2^50 and up), or any.
        exponent = rng.choice([1023 + rng.randint(-60, 60), 1023 + rng.randint(50, 1022), rng.randint(1, 2045)])
        bits = exponent << 52 | rng.getrandbits(52)
        x = double_from_bits(bits)
        up = double_from_bits(bits + 1)
        mid = (exact(x) + exact(up)) / 2
        # The 18-digit decimals nearest the midpoint: 10^17 <= mid / 10^power < 10^18.
        power = 0
        while Fraction(10) ** (power + 18) <= mid:
            power += 1
        while Fraction(10) ** (power + 17) > mid:
            power -= 1
        scale = Fraction(10) ** power
        base = int(mid / scale)
        for digits in (base, base + 1):
            value = digits * scale
            if abs(value - mid) <= mid / 2 ** 64:
                found.append(f"{digits}e{power}")
                break
    return found


def random_answer(rng):
    kind = rng.random()
    if kind < 0.55:
        value = rng.uniform(-1000, 1000)
        return f"{value:.{rng.randint(0, 6)}f}"
    if kind < 0.8:
        return f"{rng.uniform(1, 10):.{rng.randint(1, 17)}f}e{rng.randint(-330, 330)}"
    if kind < 0.9:
        return "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 30)))
    if kind < 0.95:
        return rng.choice(["", "-", "+INF", "-INF", "+NAN", "-NAN", "abc", " 5", "1e", ".5", "5.", "-.0"])
    return f"{rng.uniform(-1e6, 1e6)!r}"


def random_sessions(rng, count):
    s = {}
    for i in range(count):
        head = (random_answer(rng), random_answer(rng)) if rng.random() < 0.3 else (
            f"{rng.uniform(0.1, 1000):.3f}", f"{rng.uniform(1, 10000):.2f}")
        iterations = []
        for _ in range(rng.randint(1, 4)):
            if rng.random() < 0.5:
                iterations.append((f"{rng.uniform(1, 1000):.3f}", f"{rng.uniform(0.01, 10):.3f}",
                                   f"{rng.uniform(-720, 720):.{rng.randint(0, 12)}f}"))
            else:
                iterations.append((random_answer(rng), random_answer(rng), random_answer(rng)))
        s[f"random-{i:04d}"] = session(*iterations, head=head)
    return s


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--random", type=int, default=300, help="random sessions (default 300)")
    parser.add_argument("--midpoints", type=int, default=60, help="double-rounding answers (default 60)")
    parser.add_argument("--seed", type=int, default=866)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    sessions = fixed_sessions()
    # The third line prints every digit of a quotient of 2^53 or more, so a
    # midpoint answer goes in as the coil voltage over an R2 that makes the
    # quotient about 10^20, and as R2 under a voltage that does the same.
    for i, answer in enumerate(midpoint_answers(rng, args.midpoints)):
        magnitude = int(answer.split("e")[1]) + 17
        r2 = "1" if magnitude >= 16 else f"1e{max(-300, magnitude - 20)}"
        sessions[f"midpoint-voltage-{i:03d}"] = session((answer, "1", "60"), head=("10", r2))
        voltage = f"1e{min(300, max(-300, magnitude + 20))}"
        sessions[f"midpoint-r2-{i:03d}"] = session((voltage, "1", "60"), head=("10", answer))
    sessions.update(random_sessions(rng, args.random))

    os.makedirs(args.outdir, exist_ok=True)
    for name, data in sessions.items():
        with open(os.path.join(args.outdir, name + ".txt"), "wb") as f:
            f.write(data)
    print(f"make_corpus: {len(sessions)} sessions in {args.outdir}")


if __name__ == "__main__":
    main()
