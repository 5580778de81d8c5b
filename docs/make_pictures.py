#!/usr/bin/env python3
"""Draws the pictures of the documentation from what coilcalc prints.

    python3 docs/make_pictures.py [--binary build/coilcalc] [--output-dir docs]

It runs coilcalc with the answers of the worked example (R1 = 10, R2 = 450,
coil 100 V, 1 A, 60 degrees), decodes its code page 866 output, takes the
printed numbers from the three result lines and writes

    circuit.svg  the schematic, with the place of every entered and printed
                 quantity;
    phasors.svg  the phasor diagram of the example, with the printed values.

The output depends only on what coilcalc prints, so CI runs this script again
and compares the result with the committed pictures.  Python 3 standard
library only.
"""

import argparse
import math
import pathlib
import re
import subprocess
import sys

REPO = pathlib.Path(__file__).resolve().parent.parent

# The answers of the worked example, one per prompt; 0 ends the run.
R1, R2, COIL_VOLTAGE, COIL_CURRENT, ANGLE = "10", "450", "100", "1", "60"
ANSWERS = "\n".join([R1, R2, COIL_VOLTAGE, COIL_CURRENT, ANGLE, "0"]) + "\n"

NUMBER = r" *(\S+)"
RESULT_LINES = re.compile(
    "Напряжение на входе цепи =" + NUMBER + " В,  фаза его =" + NUMBER + " град\n"
    "Напряжение на R1 =" + NUMBER + " В, фаза его =" + NUMBER + " град, ток =" + NUMBER + " А\n"
    "Ток через R2 =" + NUMBER + " А, c фазой 90 град\n"
)
RESULT_NAMES = ("u_in", "u_in_phase", "u_r1", "u_r1_phase", "i_total", "i_r2")

VOLTAGE_COLOUR = "#1f4fa0"
CURRENT_COLOUR = "#b8312f"
ENTERED_COLOUR = "#16803c"
PRINTED_COLOUR = "#9a4a00"
WIRE_COLOUR = "#222222"
GUIDE_COLOUR = "#9a9a9a"
FONT = "DejaVu Sans, Verdana, sans-serif"


def run_coilcalc(binary):
    """The printed results of the worked example, as {name: text}."""
    done = subprocess.run([str(binary)], input=ANSWERS.encode("ascii"), capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"make_pictures: {binary} exited with status {done.returncode}: "
                 f"{done.stderr.decode(errors='replace').strip()}")
    text = done.stdout.decode("cp866")
    match = RESULT_LINES.search(text)
    if match is None:
        sys.exit(f"make_pictures: no result lines in the output of {binary}:\n{text}")
    return dict(zip(RESULT_NAMES, match.groups()))


class Phasor:
    """A magnitude and a phase in degrees, with the texts they were printed as."""

    def __init__(self, magnitude, phase, magnitude_text=None, phase_text=None):
        self.magnitude = float(magnitude)
        self.phase = float(phase)
        self.magnitude_text = magnitude_text or str(magnitude)
        self.phase_text = phase_text or str(phase)

    def components(self):
        angle = math.radians(self.phase)
        return self.magnitude * math.cos(angle), self.magnitude * math.sin(angle)


def check_closure(coil_current, r2_current, total_current, coil_voltage, r1_voltage, input_voltage):
    """The diagram is drawn head to tail: the printed sums must close it."""
    def near(a, b, tolerance):
        return all(abs(x - y) <= tolerance for x, y in zip(a.components(), b.components()))

    def total(a, b):
        (ax, ay), (bx, by) = a.components(), b.components()
        return Phasor(math.hypot(ax + bx, ay + by), math.degrees(math.atan2(ay + by, ax + bx)))

    if not near(total(coil_current, r2_current), total_current, 0.002):
        sys.exit("make_pictures: coil current + R2 current is not the printed total current")
    if not near(total(coil_voltage, r1_voltage), input_voltage, 0.02):
        sys.exit("make_pictures: coil voltage + R1 voltage is not the printed input voltage")


# SVG writing --------------------------------------------------------------


def num(x):
    return f"{x + 0.0:.1f}"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Svg:
    def __init__(self, width, height, title):
        self.width, self.height = width, height
        self.items = [f"<title>{escape(title)}</title>",
                      f'<rect width="{width}" height="{height}" fill="#ffffff"/>']

    def line(self, x1, y1, x2, y2, colour, width=1.5, dash=None):
        dashes = f' stroke-dasharray="{dash}"' if dash else ""
        self.items.append(f'<line x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}" '
                          f'stroke="{colour}" stroke-width="{width}"{dashes}/>')

    def path(self, d, colour, width=1.5, fill="none"):
        self.items.append(f'<path d="{d}" stroke="{colour}" stroke-width="{width}" fill="{fill}" '
                          f'stroke-linejoin="round"/>')

    def rect(self, x, y, w, h, colour, width=1.5, fill="#ffffff"):
        self.items.append(f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" '
                          f'stroke="{colour}" stroke-width="{width}" fill="{fill}"/>')

    def circle(self, x, y, r, colour, fill="#ffffff", width=1.5):
        self.items.append(f'<circle cx="{num(x)}" cy="{num(y)}" r="{num(r)}" stroke="{colour}" '
                          f'stroke-width="{width}" fill="{fill}"/>')

    def arrow(self, x1, y1, x2, y2, colour, width=2.5, head=11.0, dash=None):
        """A line from (x1, y1) with an arrowhead at (x2, y2)."""
        length = math.hypot(x2 - x1, y2 - y1)
        ux, uy = (x2 - x1) / length, (y2 - y1) / length
        bx, by = x2 - ux * head, y2 - uy * head
        self.line(x1, y1, bx, by, colour, width, dash)
        half = head * 0.38
        points = [(x2, y2), (bx - uy * half, by + ux * half), (bx + uy * half, by - ux * half)]
        self.items.append('<polygon points="' + " ".join(f"{num(x)},{num(y)}" for x, y in points) +
                          f'" fill="{colour}"/>')

    def text(self, x, y, label, colour=WIRE_COLOUR, size=14, anchor="start", weight=None):
        """label is plain text in which _{...} marks a subscript."""
        parts = re.split(r"_\{([^}]*)\}", label)
        body, low = [], False
        for i, part in enumerate(parts):
            if i % 2 == 1:
                body.append(f'<tspan dy="{num(size * 0.3)}" font-size="{num(size * 0.75)}">{escape(part)}</tspan>')
                low = True
            elif part:
                shift = f' dy="{num(-size * 0.3)}"' if low else ""
                body.append(f"<tspan{shift}>{escape(part)}</tspan>" if low else escape(part))
                low = False
        bold = f' font-weight="{weight}"' if weight else ""
        self.items.append(f'<text x="{num(x)}" y="{num(y)}" font-family="{FONT}" font-size="{size}" '
                          f'fill="{colour}" text-anchor="{anchor}" xml:space="preserve"{bold}>{"".join(body)}</text>')

    def render(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">\n' +
                "".join(f"  {item}\n" for item in self.items) + "</svg>\n")


# The schematic ------------------------------------------------------------


def resistor(svg, x, y, horizontal, name):
    """An IEC resistor centred on (x, y), 64 by 22."""
    w, h = (64, 22) if horizontal else (22, 64)
    svg.rect(x - w / 2, y - h / 2, w, h, WIRE_COLOUR, 2)
    svg.text(x, y + 5 if horizontal else y + 5, name, size=13, anchor="middle", weight="bold")


def coil(svg, x, top, bottom):
    """A vertical coil of four turns between top and bottom."""
    turns = 4
    step = (bottom - top) / turns
    d = f"M {num(x)} {num(top)}"
    for i in range(turns):
        y = top + step * (i + 1)
        d += f" A {num(step / 2)} {num(step / 2)} 0 0 1 {num(x)} {num(y)}"
    svg.path(d, WIRE_COLOUR, 2)


def draw_circuit():
    svg = Svg(880, 470, "coilcalc: R1 in series with a coil shunted by R2")
    top, bottom = 110, 330
    left, node, right = 70, 470, 730
    coil_top, coil_bottom = 175, 265
    wire = dict(colour=WIRE_COLOUR, width=2)

    # Wires and parts.
    svg.line(left, top, 210, top, **wire)
    resistor(svg, 242, top, True, "R1")
    svg.line(274, top, right, top, **wire)
    svg.line(node, top, node, coil_top, **wire)
    coil(svg, node, coil_top, coil_bottom)
    svg.line(node, coil_bottom, node, bottom, **wire)
    svg.line(right, top, right, 188, **wire)
    resistor(svg, right, 220, False, "R2")
    svg.line(right, 252, right, bottom, **wire)
    svg.line(left, bottom, right, bottom, **wire)
    for x, y in ((node, top), (node, bottom)):
        svg.circle(x, y, 4, WIRE_COLOUR, fill=WIRE_COLOUR)
    for y in (top, bottom):
        svg.circle(left, y, 6, WIRE_COLOUR)
    svg.text(node - 34, (coil_top + coil_bottom) / 2 + 5, "coil", size=13, anchor="end", weight="bold")

    # Entered quantities.
    svg.text(242, top + 36, "R1: answer 1", ENTERED_COLOUR, anchor="middle")
    svg.text(right + 24, 214, "R2: answer 2", ENTERED_COLOUR)
    svg.arrow(node - 22, coil_bottom - 2, node - 22, coil_top + 2, ENTERED_COLOUR, 2)
    svg.text(node - 34, 200, "U_{coil}: answer 3", ENTERED_COLOUR, anchor="end")
    svg.text(node - 34, 250, "reference, at 90°", ENTERED_COLOUR, size=12, anchor="end")
    svg.arrow(node + 14, top + 18, node + 14, top + 56, ENTERED_COLOUR, 2)
    svg.text(node + 24, top + 42, "I_{coil}: answer 4", ENTERED_COLOUR)
    svg.text(node + 26, coil_top + 44, "φ: answer 5, the angle", ENTERED_COLOUR, size=13)
    svg.text(node + 26, coil_top + 62, "by which I_{coil} lags U_{coil}", ENTERED_COLOUR, size=13)

    # Printed quantities.
    svg.arrow(left + 26, top - 14, left + 86, top - 14, PRINTED_COLOUR, 2)
    svg.text(left + 22, top - 26, "I: line 2", PRINTED_COLOUR)
    svg.arrow(286, top - 14, 198, top - 14, PRINTED_COLOUR, 2)
    svg.text(242, top - 26, "U_{R1}, phase: line 2", PRINTED_COLOUR, anchor="middle")
    svg.arrow(right + 14, top + 18, right + 14, top + 56, PRINTED_COLOUR, 2)
    svg.text(right + 24, top + 42, "I_{R2}: line 3", PRINTED_COLOUR)
    svg.arrow(left, bottom - 14, left, top + 14, PRINTED_COLOUR, 2)
    svg.text(left + 16, 215, "U_{in}, phase: line 1", PRINTED_COLOUR)
    svg.text(left + 16, 235, "input voltage", PRINTED_COLOUR, size=12)

    # Legend.
    svg.text(40, 380, "Voltage arrows point to the terminal taken as +; current arrows show the direction of flow.",
             size=13)
    svg.line(40, 407, 70, 407, ENTERED_COLOUR, 4)
    svg.text(80, 412, "entered: the answers to prompts 1 to 5 (ohms, volts, amperes, degrees)", ENTERED_COLOUR,
             size=13)
    svg.line(40, 435, 70, 435, PRINTED_COLOUR, 4)
    svg.text(80, 440, "printed: result lines 1 to 3 (the phases are measured from the 0° axis)", PRINTED_COLOUR,
             size=13)
    return svg.render()


# The phasor diagram -------------------------------------------------------


def draw_phasors(results):
    ox, oy = 170, 560
    volt_scale, amp_scale = 4.4, 260.0  # pixels per volt, per ampere

    coil_voltage = Phasor(COIL_VOLTAGE, 90)
    coil_phase = 90 - float(ANGLE)
    coil_current = Phasor(COIL_CURRENT, coil_phase, phase_text=f"{coil_phase:g}")
    r2_current = Phasor(results["i_r2"], 90, results["i_r2"], "90")
    total_current = Phasor(results["i_total"], results["u_r1_phase"], results["i_total"], results["u_r1_phase"])
    r1_voltage = Phasor(results["u_r1"], results["u_r1_phase"], results["u_r1"], results["u_r1_phase"])
    input_voltage = Phasor(results["u_in"], results["u_in_phase"], results["u_in"], results["u_in_phase"])
    check_closure(coil_current, r2_current, total_current, coil_voltage, r1_voltage, input_voltage)

    def tip(start, phasor, scale):
        x, y = phasor.components()
        return start[0] + x * scale, start[1] - y * scale

    def label(phasor, unit):
        return f" = {phasor.magnitude_text} {unit}, {phasor.phase_text}°"

    svg = Svg(780, 620, "coilcalc: phasor diagram of the worked example")
    origin = (ox, oy)

    # Axes.
    svg.arrow(ox - 30, oy, ox + 560, oy, GUIDE_COLOUR, 1.2, 9)
    svg.text(ox + 560, oy + 22, "0°", GUIDE_COLOUR, anchor="end")
    svg.arrow(ox, oy + 30, ox, 40, GUIDE_COLOUR, 1.2, 9)
    svg.text(ox - 8, 44, "90°", GUIDE_COLOUR, anchor="end")

    # Currents: the coil current and the current through R2 add up to the
    # total current; the dashed copy of the R2 current closes the sum.
    coil_current_tip = tip(origin, coil_current, amp_scale)
    r2_tip = tip(origin, r2_current, amp_scale)
    total_tip = tip(origin, total_current, amp_scale)
    svg.arrow(*coil_current_tip, *total_tip, CURRENT_COLOUR, 1.5, 9, dash="5,4")
    svg.arrow(*origin, *coil_current_tip, CURRENT_COLOUR)
    svg.arrow(*origin, *total_tip, CURRENT_COLOUR)

    # Voltages: the voltage across R1, in phase with the total current,
    # added to the coil voltage gives the input voltage.
    coil_voltage_tip = tip(origin, coil_voltage, volt_scale)
    input_tip = tip(origin, input_voltage, volt_scale)
    svg.arrow(*origin, *coil_voltage_tip, VOLTAGE_COLOUR)
    svg.arrow(*origin, *input_tip, VOLTAGE_COLOUR, 2)
    svg.arrow(*coil_voltage_tip, *tip(coil_voltage_tip, r1_voltage, volt_scale), VOLTAGE_COLOUR, 2.5, 10)
    # Drawn last: it lies on the coil voltage, in phase with it.
    svg.arrow(*origin, *r2_tip, CURRENT_COLOUR, 4, 12)

    # The angle entered for the coil, from the coil current to the coil voltage.
    radius = 120
    start = (ox + radius * math.cos(math.radians(coil_phase)), oy - radius * math.sin(math.radians(coil_phase)))
    svg.path(f"M {num(start[0])} {num(start[1])} A {radius} {radius} 0 0 0 {num(ox)} {num(oy - radius)}",
             GUIDE_COLOUR, 1.2)
    middle = math.radians((coil_phase + 90) / 2)
    svg.text(ox + (radius + 8) * math.cos(middle), oy - (radius + 8) * math.sin(middle),
             f"φ = {ANGLE}°", GUIDE_COLOUR, size=13)

    # Labels.
    svg.text(input_tip[0] + 14, input_tip[1] + 4, "U_{in}" + label(input_voltage, "V"), VOLTAGE_COLOUR)
    svg.text(input_tip[0] + 14, input_tip[1] + 26, "U_{R1}" + label(r1_voltage, "V"), VOLTAGE_COLOUR)
    svg.text(input_tip[0] + 14, input_tip[1] + 42, "(the short arrow at the top)", VOLTAGE_COLOUR, size=12)
    svg.text(ox - 10, oy - 240, "U_{coil}" + label(coil_voltage, "V"), VOLTAGE_COLOUR, anchor="end")
    svg.text(ox - 10, oy - 222, "(entered)", VOLTAGE_COLOUR, size=12, anchor="end")
    svg.text(ox - 10, r2_tip[1] + 10, "I_{R2}" + label(r2_current, "A"), CURRENT_COLOUR, anchor="end")
    svg.text(total_tip[0] + 14, total_tip[1] + 2, "I" + label(total_current, "A"), CURRENT_COLOUR)
    svg.text(coil_current_tip[0] + 14, coil_current_tip[1] + 12, "I_{coil}" + label(coil_current, "A"),
             CURRENT_COLOUR)
    svg.text(coil_current_tip[0] + 14, coil_current_tip[1] + 30, f"(entered: {COIL_CURRENT} A at 90° − {ANGLE}°)",
             CURRENT_COLOUR, size=12)

    # Legend.
    x, y = 430, 60
    svg.rect(x - 14, y - 24, 340, 178, GUIDE_COLOUR, 1, "#fbfbfb")
    svg.text(x, y, "Worked example", weight="bold")
    svg.text(x, y + 20, f"R1 = {R1} Ω, R2 = {R2} Ω, coil {COIL_VOLTAGE} V, {COIL_CURRENT} A, {ANGLE}°", size=12)
    svg.text(x, y + 44, "Voltages and currents have different scales:", size=12)
    svg.line(x, y + 64, x + 20 * volt_scale, y + 64, VOLTAGE_COLOUR, 3)
    svg.text(x + 20 * volt_scale + 10, y + 68, "20 V (voltages, blue)", VOLTAGE_COLOUR, size=12)
    svg.line(x, y + 86, x + 0.2 * amp_scale, y + 86, CURRENT_COLOUR, 3)
    svg.text(x + 0.2 * amp_scale + 10, y + 90, "0.2 A (currents, red)", CURRENT_COLOUR, size=12)
    svg.text(x, y + 114, "Phases from the 0° axis; the coil voltage at 90°.", size=12)
    svg.text(x, y + 132, "Magnitudes and phases as coilcalc prints them,", size=12)
    svg.text(x, y + 148, "except the entered coil voltage and current.", size=12)
    return svg.render()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=pathlib.Path, default=REPO / "build" / "coilcalc",
                        help="the coilcalc to run (default: build/coilcalc)")
    parser.add_argument("--output-dir", type=pathlib.Path, default=REPO / "docs",
                        help="where the SVG files go (default: docs)")
    args = parser.parse_args()

    results = run_coilcalc(args.binary)
    args.output_dir.mkdir(parents=True, exist_ok=True)
    for name, svg in (("circuit.svg", draw_circuit()), ("phasors.svg", draw_phasors(results))):
        (args.output_dir / name).write_text(svg, encoding="utf-8", newline="\n")


if __name__ == "__main__":
    main()
