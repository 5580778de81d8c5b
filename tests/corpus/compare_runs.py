#!/usr/bin/env python3
"""Runs every session of a corpus through two builds and compares what they do.

    python3 tests/corpus/compare_runs.py --corpus DIR --reference CMD --candidate CMD [--jobs N]

Each CMD is split like a shell command line ("qemu-riscv64 -L /usr/riscv64-linux-gnu
build-riscv64/coilcalc", "node build-web/coilcalc.js"). A session's file is
the run's standard input; standard output, standard error and the exit
status must be the same bytes and number. Prints each difference and exits
with 1 if any session differs, 0 otherwise.
"""

import argparse
import concurrent.futures
import os
import shlex
import subprocess
import sys


def run(command, path, timeout):
    with open(path, "rb") as stdin:
        try:
            done = subprocess.run(command, stdin=stdin, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
    return done.stdout, done.stderr, done.returncode


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def show(data, at):
    """The bytes around an offset, as the text they stand for."""
    return data[max(0, at - 60):at + 60].decode("cp866", "replace")


def describe(name, reference, candidate):
    if reference is None or candidate is None:
        which = "reference" if reference is None else "candidate"
        return f"{name}: the {which} run did not end in time"
    lines = []
    for label, a, b in (("stdout", reference[0], candidate[0]), ("stderr", reference[1], candidate[1])):
        if a != b:
            at = first_difference(a, b)
            lines.append(f"{name}: {label} differs at byte {at} ({len(a)} against {len(b)} bytes)")
            lines.append(f"  reference: {show(a, at)!r}")
            lines.append(f"  candidate: {show(b, at)!r}")
    if reference[2] != candidate[2]:
        lines.append(f"{name}: exit status {reference[2]} against {candidate[2]}")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--candidate", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args()
    reference = shlex.split(args.reference)
    candidate = shlex.split(args.candidate)
    names = sorted(n for n in os.listdir(args.corpus) if n.endswith(".txt"))
    if not names:
        sys.exit(f"compare_runs: no sessions in {args.corpus}")

    def compare(name):
        path = os.path.join(args.corpus, name)
        a = run(reference, path, args.timeout)
        b = run(candidate, path, args.timeout)
        return name, ("" if a is not None and a == b else describe(name, a, b))

    differing = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for name, problem in pool.map(compare, names):
            if problem:
                differing += 1
                print(problem, flush=True)
    print(f"compare_runs: {len(names)} sessions, {differing} differ ({args.candidate})")
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
