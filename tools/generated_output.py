"""What the generating scripts share: where they write (the file named on
the command line, or standard output), and the rounding of an mpmath value
to binary64."""

import sys

import mpmath


def nearest_double(value):
    """The binary64 nearest to value (ties to even); not for subnormals."""
    with mpmath.workprec(53):
        rounded = +value  # unary plus rounds to the working precision, to nearest
    result = float(rounded)
    assert mpmath.mpf(result) == rounded
    return result


def write_lines(lines):
    text = "\n".join(lines) + "\n"
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
