#!/usr/bin/env python3
"""Instructions per call of functions in a callgrind output file.

    bench/callgrind_per_call.py CALLGRIND_OUT NAME_PATTERN...

For each pattern (a regular expression on the function's name) prints the
calls to the matching functions, their inclusive instructions and the
instructions per call, summed over every call site.
"""
import re
import sys


def per_call(path, pattern):
    names = {}
    calls = cost = 0
    target = False
    with open(path, encoding="utf-8", errors="replace") as file:
        lines = file.read().splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        named = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line)
        if named:
            if named.group(2):
                names[named.group(1)] = named.group(2)
            # Only a called function (cfn) is the one the next calls= line counts.
            target = line.startswith("cfn=") and bool(re.search(pattern, names.get(named.group(1), "")))
        elif line.startswith("calls=") and target:
            calls += int(line.split("=")[1].split()[0])
            cost += int(lines[i + 1].split()[1])
            i += 1
        i += 1
    return calls, cost


def main(arguments):
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    for pattern in arguments[1:]:
        calls, cost = per_call(arguments[0], pattern)
        figure = f"{cost / calls:.1f}" if calls else "n/a"
        print(f"{pattern}: {calls} calls, {cost} instructions, {figure} per call")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
