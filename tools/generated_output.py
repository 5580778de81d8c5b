"""Where the generating scripts write: the file named on the command line,
or standard output."""

import sys


def write_lines(lines):
    text = "\n".join(lines) + "\n"
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
