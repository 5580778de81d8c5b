// The phasor diagram of one iteration, drawn from the three result lines as
// printed: every magnitude and phase on it is a printed one, or follows from
// printed ones by adding and subtracting phasors (the coil voltage and the
// coil current). Voltages and currents have scales of their own, each fitted
// so that its longest phasor has the same length; x and y share each scale,
// so the angles on the diagram are the printed ones.

const SVG = "http://www.w3.org/2000/svg";
const VOLTAGE = "#1f4fa0";
const CURRENT = "#b8312f";
const GUIDE = "#8a8a8a";
const RADIUS = 180;  // the longest phasor of each kind, in diagram units
const FONT_SIZE = 14;
const LINE_HEIGHT = 18;
const MARGIN = 12;

// A "%6.3f" field of a result line: digits with three decimals, or a sign
// and INF or NAN.
const NUMBER = /[-+]?(?:\d+\.\d{3}|INF|NAN)/g;

// The printed numbers of the three result lines, as text and as value, or
// null when the lines are not all there.
export function printedValues(lines) {
  if (lines.length !== 3) {
    return null;
  }
  const fields = lines.map((line) => line.match(NUMBER) ?? []);
  if (fields[0].length !== 2 || fields[1].length !== 3 || fields[2].length !== 1) {
    return null;
  }
  const [[inputVoltage, inputPhase], [r1Voltage, r1Phase, current], [r2Current]] = fields;
  const value = (text) => ({ text: text.trim(), value: Number(text) });
  return {
    inputVoltage: value(inputVoltage),
    inputPhase: value(inputPhase),
    r1Voltage: value(r1Voltage),
    r1Phase: value(r1Phase),
    current: value(current),
    r2Current: value(r2Current),
  };
}

const radians = (degrees) => (degrees * Math.PI) / 180;
const polar = (magnitude, degrees) => ({
  x: magnitude * Math.cos(radians(degrees)),
  y: magnitude * Math.sin(radians(degrees)),
});
const degreesOf = (v) => (Math.atan2(v.y, v.x) * 180) / Math.PI;
const length = (v) => Math.hypot(v.x, v.y);
// Derived values carry the rounding of the printed ones: fewer decimals.
const rounded = (x, decimals) => (Math.abs(x) < 0.5 * 10 ** -decimals ? 0 : x).toFixed(decimals);

// The six phasors of the diagram, each from its start to its end, in
// circuit terms (y up), or null when a printed value is not finite.
export function phasorsOf(printed) {
  if (Object.values(printed).some((field) => !Number.isFinite(field.value))) {
    return null;
  }
  const p = printed;
  const input = polar(p.inputVoltage.value, p.inputPhase.value);
  const r1 = polar(p.r1Voltage.value, p.r1Phase.value);
  // The input voltage is the coil voltage, on the 90° axis, plus the voltage
  // across R1; the total current is the coil current plus the current
  // through R2, which is in phase with the coil voltage.
  const coilVoltage = { x: 0, y: input.y - r1.y };
  const total = polar(p.current.value, p.r1Phase.value);
  const r2 = { x: 0, y: p.r2Current.value };
  const coilCurrent = { x: total.x, y: total.y - r2.y };
  const origin = { x: 0, y: 0 };
  const derived = (v, unit) => `≈ ${rounded(length(v), 2)} ${unit}, ${rounded(degreesOf(v), 1)}°`;
  return [
    { name: "coil-voltage", kind: "voltage", from: origin, to: coilVoltage,
      label: `Uк ${derived(coilVoltage, "В")}`, title: "напряжение на катушке" },
    { name: "r1-voltage", kind: "voltage", from: coilVoltage, to: { x: coilVoltage.x + r1.x, y: coilVoltage.y + r1.y },
      label: `UR1 = ${p.r1Voltage.text} В, ${p.r1Phase.text}°`, title: "напряжение на R1" },
    { name: "input-voltage", kind: "voltage", from: origin, to: input,
      label: `Uвх = ${p.inputVoltage.text} В, ${p.inputPhase.text}°`, title: "напряжение на входе цепи" },
    { name: "coil-current", kind: "current", from: origin, to: coilCurrent,
      label: `Iк ${derived(coilCurrent, "А")}`, title: "ток в катушке" },
    { name: "r2-current", kind: "current", from: origin, to: r2,
      label: `IR2 = ${p.r2Current.text} А, 90°`, title: "ток через R2" },
    { name: "total-current", kind: "current", from: origin, to: total,
      label: `I = ${p.current.text} А, ${p.r1Phase.text}°`, title: "ток цепи" },
  ];
}

function element(name, attributes, text) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) {
    node.setAttribute(key, String(value));
  }
  if (text !== undefined) {
    node.textContent = text;
  }
  return node;
}

const round = (x) => Math.round(x * 10) / 10;

// Scales each kind so that its longest phasor is RADIUS long, and turns y
// down for the screen.
function place(phasors) {
  const longest = { voltage: 0, current: 0 };
  for (const p of phasors) {
    for (const point of [p.from, p.to]) {
      longest[p.kind] = Math.max(longest[p.kind], length(point));
    }
  }
  return phasors.map((p) => {
    const scale = longest[p.kind] > 0 ? RADIUS / longest[p.kind] : 0;
    const screen = (v) => ({ x: v.x * scale, y: -v.y * scale });
    return { ...p, start: screen(p.from), end: screen(p.to) };
  });
}

// The box of a label, placed beyond the end of its arrow (left of the 90°
// axis for the phasors on it), moved down until it clears the labels placed
// before it.
function labelBox(p, taken) {
  const width = p.label.length * FONT_SIZE * 0.62;
  const dx = p.end.x - p.start.x;
  const dy = p.end.y - p.start.y;
  const right = dx > 1 || (dx >= -1 && p.start.x > 1);
  const box = {
    x: right ? p.end.x + 8 : p.end.x - 8 - width,
    y: p.end.y + (dy > 1 ? LINE_HEIGHT : dy < -1 ? -4 : FONT_SIZE / 2),
    width,
    anchorRight: right,
  };
  const overlaps = (a, b) =>
    a.x < b.x + b.width && b.x < a.x + a.width && a.y - FONT_SIZE < b.y && b.y - FONT_SIZE < a.y;
  for (let tries = 0; tries < 12 && taken.some((other) => overlaps(box, other)); ++tries) {
    box.y += LINE_HEIGHT;
  }
  taken.push(box);
  return box;
}

function arrow(group, p, colour) {
  const dx = p.end.x - p.start.x;
  const dy = p.end.y - p.start.y;
  const size = Math.hypot(dx, dy);
  if (size < 0.5) {
    return;  // a zero phasor: no arrow to draw
  }
  const head = Math.min(11, size * 0.4);
  const ux = dx / size;
  const uy = dy / size;
  const base = { x: p.end.x - ux * head, y: p.end.y - uy * head };
  const half = head * 0.38;
  group.append(
    element("line", {
      x1: round(p.start.x), y1: round(p.start.y), x2: round(base.x), y2: round(base.y),
      stroke: colour, "stroke-width": p.name === "r2-current" ? 4 : 2.5,
    }),
    element("polygon", {
      points: [
        [p.end.x, p.end.y],
        [base.x - uy * half, base.y + ux * half],
        [base.x + uy * half, base.y - ux * half],
      ].map(([x, y]) => `${round(x)},${round(y)}`).join(" "),
      fill: colour,
    }),
  );
}

// Draws the diagram of these result lines into the SVG element, or a note
// that there is none.
export function drawDiagram(svg, lines) {
  svg.replaceChildren();
  const printed = printedValues(lines);
  const phasors = printed === null ? null : phasorsOf(printed);
  if (phasors === null) {
    const why = printed === null ? "нет результатов этой итерации" : "значения не конечны";
    svg.setAttribute("viewBox", "0 0 400 60");
    svg.setAttribute("aria-label", `Векторная диаграмма: не построена, ${why}.`);
    svg.append(element("text", { x: 10, y: 35, "font-size": FONT_SIZE, fill: GUIDE },
                       `Диаграммы нет: ${why}.`));
    return;
  }
  const placed = place(phasors);
  const taken = [];
  const boxes = placed.map((p) => labelBox(p, taken));

  // The view: every arrow and label, and both axes through the origin.
  let left = -20, right = 20, top = -20, bottom = 20;
  for (const p of placed) {
    left = Math.min(left, p.start.x, p.end.x);
    right = Math.max(right, p.start.x, p.end.x);
    top = Math.min(top, p.start.y, p.end.y);
    bottom = Math.max(bottom, p.start.y, p.end.y);
  }
  for (const box of boxes) {
    left = Math.min(left, box.x);
    right = Math.max(right, box.x + box.width);
    top = Math.min(top, box.y - FONT_SIZE);
    bottom = Math.max(bottom, box.y + 4);
  }
  left -= MARGIN + 20;
  top -= MARGIN + 10;
  right += MARGIN;
  bottom += MARGIN + 10;
  svg.setAttribute("viewBox", `${round(left)} ${round(top)} ${round(right - left)} ${round(bottom - top)}`);

  const axes = element("g", { class: "axes", stroke: GUIDE, "stroke-width": 1 });
  axes.append(
    element("line", { x1: round(left + 4), y1: 0, x2: round(right - 4), y2: 0 }),
    element("line", { x1: 0, y1: round(bottom - 4), x2: 0, y2: round(top + 4) }),
  );
  svg.append(axes);
  svg.append(
    element("text", { x: round(right - 6), y: 16, "font-size": FONT_SIZE - 2, fill: GUIDE, "text-anchor": "end" }, "0°"),
    element("text", { x: -6, y: round(top + 16), "font-size": FONT_SIZE - 2, fill: GUIDE, "text-anchor": "end" }, "90°"),
  );

  // The dashed copy of the current through R2 closes the sum of the
  // currents, from the tip of the coil current to the tip of the total.
  const coil = placed.find((p) => p.name === "coil-current");
  const total = placed.find((p) => p.name === "total-current");
  svg.append(element("line", {
    class: "closure", x1: round(coil.end.x), y1: round(coil.end.y), x2: round(total.end.x), y2: round(total.end.y),
    stroke: CURRENT, "stroke-width": 1.5, "stroke-dasharray": "5,4",
  }));

  placed.forEach((p, i) => {
    const colour = p.kind === "voltage" ? VOLTAGE : CURRENT;
    const group = element("g", { class: "phasor", "data-name": p.name });
    group.append(element("title", {}, `${p.title}: ${p.label}`));
    arrow(group, p, colour);
    const box = boxes[i];
    group.append(element("text", {
      x: round(box.anchorRight ? box.x : box.x + box.width), y: round(box.y),
      "font-size": FONT_SIZE, fill: colour, "text-anchor": box.anchorRight ? "start" : "end",
    }, p.label));
    svg.append(group);
  });
  svg.setAttribute("aria-label", "Векторная диаграмма: " + placed.map((p) => `${p.title} ${p.label}`).join("; ") + ".");
}
