// The phasor diagram of one iteration, drawn from the core's quantities: the
// coil voltage Uк on the 90° axis, the voltage across R1 from its tip to the
// input voltage (Usa, Usr), the current through R2 on the 90° axis, the coil
// current from the entered current and angle (Ia across, Ir − IR2 along),
// and the circuit's current I = Iк + IR2.
//
// The box has one size whatever the values: voltages and currents each get a
// scale, chosen so that together they fill it, with a scale bar for each; x
// and y share each scale, so the angles on the diagram are the computed
// ones. Arrows that would lie on one another are drawn side by side, an
// arrow too short to see is a ring, and each carries its name, placed where
// it clears every other name and arrowhead; the values stand in the legend.

import { element } from "./svg.js";

export const WIDTH = 420;
export const HEIGHT = 380;
// One size for every text of the diagram: 12 px and more wherever the box
// is at least 315 px wide.
export const FONT_SIZE = 16;
const VOLTAGE = "#1f4fa0";
const CURRENT = "#b8312f";
const GUIDE = "#9a9a9a";       // the axes' lines
const GUIDE_TEXT = "#595959";  // their names: 7:1 on white
// Where the arrows go; the names may stand in the margins about it, the
// scale bars in the strip below.
const PLOT = { left: 44, top: 34, right: WIDTH - 44, bottom: HEIGHT - 62 };
const BAR_TOP = HEIGHT - 40;
const BAR_Y = HEIGHT - 16;
const BAR_LONGEST = 120;
const LANE = 7;         // sideways step between arrows that would lie on one another
const TOUCHING = 4.5;   // nearer than this, two arrows are one to the eye
const SHORTEST = 12;    // an arrow shorter than this is a ring
const RING = 5;
const HEAD = 11;
const GAP = 3;          // between a name and whatever it clears

const round = (x) => Math.round(x * 10) / 10;
const trimmed = (value) => value.fixed.trim();

// The six phasors, each from its start to its end in circuit terms (y up),
// or null when a quantity they need is not finite. `direction` is the
// core's 90° − φ, the direction of the coil current.
export function phasorsOf(report, readings, direction) {
  const q = report.quantities;
  const needed = [q.ir, q.ia, q.Usr, q.Usa, q.r2_current, readings.voltage.value];
  if (needed.some((value) => !Number.isFinite(value.number))) {
    return null;
  }
  const n = (value) => value.number;
  const origin = { x: 0, y: 0 };
  const coilVoltage = { x: 0, y: n(readings.voltage.value) };
  const input = { x: n(q.Usa), y: n(q.Usr) };
  const r2 = { x: 0, y: n(q.r2_current) };
  const coilCurrent = { x: n(q.ia), y: n(q.ir) - n(q.r2_current) };
  const total = { x: n(q.ia), y: n(q.ir) };
  // f2 = arctg(Ir/Ia) points along I when Ia is positive and against it
  // when Ia is negative: then the phase printed is 180° off the one drawn.
  const reversed = n(q.ia) < 0;
  const totalDirection = reversed ? `${trimmed(q.f22)}° + 180°` : `${trimmed(q.f22)}°`;
  return {
    reversed,
    printedPhase: trimmed(q.f22),
    phasors: [
      { name: "coil-voltage", short: "Uк", kind: "voltage", from: origin, to: coilVoltage,
        label: `Uк = ${trimmed(readings.voltage.value)} В, 90°`, title: "напряжение на катушке" },
      { name: "input-voltage", short: "Uвх", kind: "voltage", from: origin, to: input,
        label: `Uвх = ${trimmed(q.Us)} В, ${trimmed(q.fsg)}°`, title: "напряжение на входе цепи" },
      { name: "r1-voltage", short: "UR1", kind: "voltage", from: coilVoltage, to: input,
        label: `UR1 = ${trimmed(q.u2r)} В, ${trimmed(q.f22)}°`, title: "напряжение на R1" },
      { name: "coil-current", short: "Iк", kind: "current", from: origin, to: coilCurrent,
        label: `Iк = ${trimmed(readings.current.value)} А, 90° − φ = ${trimmed(direction)}°`,
        title: "ток в катушке" },
      { name: "r2-current", short: "IR2", kind: "current", from: origin, to: r2,
        label: `IR2 = ${trimmed(q.r2_current)} А, 90°`, title: "ток через R2" },
      { name: "total-current", short: "I", kind: "current", from: origin, to: total,
        label: `I = ${trimmed(q.ii)} А, ${totalDirection}`, title: "ток цепи" },
    ],
  };
}

const length = (v) => Math.hypot(v.x, v.y);
const minus = (a, b) => ({ x: a.x - b.x, y: a.y - b.y });

// The scale of each kind, in diagram units per volt or ampere, and the
// origin: each kind's longest phasor counts as one, and the extent of both
// together fills the plotting area.
function scales(phasors) {
  const longest = { voltage: 0, current: 0 };
  for (const p of phasors) {
    for (const point of [p.from, p.to]) {
      longest[p.kind] = Math.max(longest[p.kind], length(point));
    }
  }
  const unit = (kind) => (longest[kind] > 0 ? 1 / longest[kind] : 0);
  const extent = { left: 0, right: 0, bottom: 0, top: 0 };
  for (const p of phasors) {
    for (const point of [p.from, p.to]) {
      const x = point.x * unit(p.kind);
      const y = point.y * unit(p.kind);
      extent.left = Math.min(extent.left, x);
      extent.right = Math.max(extent.right, x);
      extent.bottom = Math.min(extent.bottom, y);
      extent.top = Math.max(extent.top, y);
    }
  }
  const width = PLOT.right - PLOT.left;
  const height = PLOT.bottom - PLOT.top;
  const wide = extent.right - extent.left;
  const tall = extent.top - extent.bottom;
  const size = Math.min(wide > 0 ? width / wide : Infinity, tall > 0 ? height / tall : Infinity);
  const fill = Number.isFinite(size) ? size : 1;
  return {
    voltage: unit("voltage") * fill,
    current: unit("current") * fill,
    origin: {
      x: PLOT.left + (width - wide * fill) / 2 - extent.left * fill,
      y: PLOT.top + (height - tall * fill) / 2 + extent.top * fill,
    },
  };
}

// The distance from a point to the segment from a to b.
function distanceToSegment(point, a, b) {
  const d = minus(b, a);
  const size = d.x * d.x + d.y * d.y;
  const t = size === 0 ? 0 : Math.max(0, Math.min(1, ((point.x - a.x) * d.x + (point.y - a.y) * d.y) / size));
  return length(minus(point, { x: a.x + t * d.x, y: a.y + t * d.y }));
}

// Whether the eye would take two marks for one: an arrow's tip on the other
// arrow (away from where that one starts), two rings together, or a ring on
// an arrow's tip. Arrows that only share their start, or of which one
// starts at the other's tip, are told apart by their tips.
function together(a, b) {
  if (a.ring || b.ring) {
    const ring = a.ring ? a : b;
    const other = a.ring ? b : a;
    const centre = ring.end;
    return other.ring ? length(minus(centre, other.end)) < 2 * RING + TOUCHING
      : length(minus(centre, other.end)) < RING + HEAD;
  }
  const tipOn = (tip, arrow) => {
    if (length(minus(tip, arrow.start)) < HEAD) {
      return false;
    }
    return distanceToSegment(tip, arrow.start, arrow.end) < TOUCHING;
  };
  return tipOn(a.end, b) || tipOn(b.end, a);
}

// Places each phasor on the screen, y down: on its own line, or moved
// sideways by a lane or more where it would lie on an arrow placed before.
function placeMarks(phasors, scale) {
  const marks = [];
  for (const p of phasors) {
    const s = scale[p.kind];
    const screen = (v) => ({ x: scale.origin.x + v.x * s, y: scale.origin.y - v.y * s });
    const start = screen(p.from);
    const end = screen(p.to);
    const size = length(minus(end, start));
    const ring = size < SHORTEST;
    // Sideways: across the arrow, or to the right for a ring.
    const across = ring ? { x: 1, y: 0 } : { x: -(end.y - start.y) / size, y: (end.x - start.x) / size };
    // Where no lane is free, the arrow stays on its own line.
    const lanes = [0, 1, -1, 2, -2, 3, -3].map((lane) => {
      const shift = { x: across.x * lane * LANE, y: across.y * lane * LANE };
      return { ...p, ring, lane, start: { x: start.x + shift.x, y: start.y + shift.y },
               end: { x: end.x + shift.x, y: end.y + shift.y } };
    });
    marks.push(lanes.find((mark) => !marks.some((other) => together(mark, other))) ?? lanes[0]);
  }
  return marks;
}

// The box of an arrowhead or a ring, which no name may cover.
function headBox(mark) {
  if (mark.ring) {
    return { x: mark.end.x - RING - 1, y: mark.end.y - RING - 1, width: 2 * RING + 2, height: 2 * RING + 2 };
  }
  const points = headPoints(mark);
  const xs = points.map(([x]) => x);
  const ys = points.map(([, y]) => y);
  return { x: Math.min(...xs), y: Math.min(...ys), width: Math.max(...xs) - Math.min(...xs),
           height: Math.max(...ys) - Math.min(...ys) };
}

function headPoints(mark) {
  const d = minus(mark.end, mark.start);
  const size = length(d);
  const head = Math.min(HEAD, size * 0.6);
  const ux = d.x / size;
  const uy = d.y / size;
  const base = { x: mark.end.x - ux * head, y: mark.end.y - uy * head };
  const half = head * 0.4;
  return [
    [mark.end.x, mark.end.y],
    [base.x - uy * half, base.y + ux * half],
    [base.x + uy * half, base.y - ux * half],
  ];
}

const overlaps = (a, b, gap = GAP) =>
  a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap && b.y < a.y + a.height + gap;

// Whether the segment from p to q passes through the box (Liang–Barsky).
function crosses(box, p, q) {
  let t0 = 0;
  let t1 = 1;
  const dx = q.x - p.x;
  const dy = q.y - p.y;
  const edges = [
    [-dx, p.x - (box.x - GAP)], [dx, box.x + box.width + GAP - p.x],
    [-dy, p.y - (box.y - GAP)], [dy, box.y + box.height + GAP - p.y],
  ];
  for (const [step, room] of edges) {
    if (step === 0) {
      if (room < 0) {
        return false;
      }
    } else {
      const t = room / step;
      if (step < 0) {
        t0 = Math.max(t0, t);
      } else {
        t1 = Math.min(t1, t);
      }
    }
  }
  return t0 <= t1;
}

const inside = (box) => box.x >= 2 && box.y >= 2 && box.x + box.width <= WIDTH - 2 && box.y + box.height <= BAR_TOP;

// The box of each name: near its arrow's tip where it clears every name,
// arrowhead, ring and arrow; failing that, farther out, clear of names,
// arrowheads and rings, with a leader to its tip. The box has room enough
// for six names, so the last search, over all of it, always finds one.
function placeNames(marks, sizes, fixed, segments) {
  const heads = marks.map(headBox);
  const boxes = [];
  marks.forEach((mark, i) => {
    const { width, height } = sizes[i];
    const d = minus(mark.end, mark.start);
    const along = mark.ring || length(d) === 0 ? -Math.PI / 2 : Math.atan2(d.y, d.x);
    const taken = [...boxes, ...fixed, ...heads.filter((_, j) => j !== i)];
    const clearOf = (box, strict) => inside(box) && !taken.some((other) => overlaps(box, other)) &&
      !overlaps(box, heads[i], 1) && (!strict || !segments.some(([a, b]) => crosses(box, a, b)));
    const around = (strict, farthest) => {
      for (let distance = mark.ring ? RING + 2 : 6; distance <= farthest; distance += 5) {
        const tries = 12 + Math.round(distance / 4);
        for (let k = 0; k < tries; ++k) {
          // Alternately either side of the arrow's own direction.
          const angle = along + (k % 2 === 0 ? 1 : -1) * Math.ceil(k / 2) * ((2 * Math.PI) / tries);
          const cx = mark.end.x + Math.cos(angle) * (distance + width / 2);
          const cy = mark.end.y + Math.sin(angle) * (distance + height / 2);
          const box = { x: cx - width / 2, y: cy - height / 2, width, height };
          if (clearOf(box, strict)) {
            return box;
          }
        }
      }
      return null;
    };
    let box = around(true, 40) ?? around(false, 30) ?? around(true, 400) ?? around(false, 400);
    if (box === null) {
      // Never met with six names; the box's corner is the last resort.
      box = { x: 4, y: 4 + i * (height + GAP), width, height };
    }
    boxes.push(box);
  });
  return boxes;
}

// The longest length of 1, 2 or 5 times a power of ten that a bar of at
// most BAR_LONGEST units shows at this scale.
function barValue(scale) {
  const most = BAR_LONGEST / scale;
  const power = Math.floor(Math.log10(most));
  for (const step of [5, 2, 1]) {
    if (step * 10 ** power <= most) {
      return { step, power };
    }
  }
  return { step: 1, power: power - 1 };
}

// The bar's value as written: 0.05, 200, 2e-7.
function barText({ step, power }) {
  if (power >= 0 && power <= 6) {
    return String(step * 10 ** power);
  }
  if (power < 0 && power >= -6) {
    return (step * 10 ** power).toFixed(-power);
  }
  return `${step}e${power}`;
}

function scaleBar(x, scale, unit, colour, kind) {
  const group = element("g", { class: "scale-bar", "data-kind": kind });
  if (!(scale > 0) || !Number.isFinite(scale)) {
    group.append(text(x, BAR_Y, `все ${kind === "voltage" ? "напряжения" : "токи"} равны 0`, colour));
    return group;
  }
  const value = barValue(scale);
  const size = value.step * 10 ** value.power * scale;
  const y = BAR_Y - 5;
  group.append(
    element("path", { d: `M${x} ${y - 4} V${y + 4} M${x} ${y} H${round(x + size)} M${round(x + size)} ${y - 4} V${y + 4}`,
                      stroke: colour, "stroke-width": 2, fill: "none" }),
    text(round(x + size + 6), BAR_Y, `${barText(value)} ${unit}`, colour),
  );
  return group;
}

function text(x, y, content, colour, attributes = {}) {
  return element("text", { x, y, "font-size": FONT_SIZE, fill: colour, ...attributes }, content);
}

function arrow(group, mark, colour) {
  if (mark.ring) {
    group.append(element("circle", { class: "head", cx: round(mark.end.x), cy: round(mark.end.y), r: RING,
                                     fill: "none", stroke: colour, "stroke-width": 2 }));
    return;
  }
  const points = headPoints(mark);
  const [, left, right] = points;
  const base = { x: (left[0] + right[0]) / 2, y: (left[1] + right[1]) / 2 };
  group.append(
    element("line", {
      x1: round(mark.start.x), y1: round(mark.start.y), x2: round(base.x), y2: round(base.y),
      stroke: colour, "stroke-width": 2.5,
    }),
    element("polygon", { class: "head", points: points.map(([x, y]) => `${round(x)},${round(y)}`).join(" "),
                         fill: colour }),
  );
}

function legendItem(mark) {
  const item = document.createElement("li");
  item.className = mark.kind;
  item.dataset.name = mark.name;
  item.textContent = mark.ring ? `${mark.label} (мал для масштаба: кружок)` : mark.label;
  item.title = mark.title;
  return item;
}

// The empty box, with a word of why it is empty.
function drawNothing(svg, words) {
  svg.append(text(WIDTH / 2, HEIGHT / 2, words, GUIDE_TEXT, { "text-anchor": "middle" }));
}

// Draws the diagram of an iteration into the SVG element and its legend
// into the list. Without one, `why` says why not: `calm` when nothing went
// wrong (nothing computed yet), otherwise the reason, also in the note.
export function drawDiagram(svg, legend, note, drawn, why = "значения не конечны") {
  svg.replaceChildren();
  svg.setAttribute("viewBox", `0 0 ${WIDTH} ${HEIGHT}`);
  legend.replaceChildren();
  note.hidden = true;
  const drawing = drawn === null ? null : phasorsOf(drawn.report, drawn.readings, drawn.direction);
  if (drawing === null) {
    if (drawn === null && why === "calm") {
      svg.setAttribute("aria-label", "Векторная диаграмма: появится после расчёта.");
      drawNothing(svg, "Диаграмма появится после расчёта.");
      return;
    }
    svg.setAttribute("aria-label", `Векторная диаграмма: не построена, ${why}.`);
    drawNothing(svg, "Диаграммы нет.");
    note.hidden = false;
    note.textContent = `Диаграммы нет: ${why}.`;
    return;
  }
  const scale = scales(drawing.phasors);
  const marks = placeMarks(drawing.phasors, scale);
  const colourOf = (kind) => (kind === "voltage" ? VOLTAGE : CURRENT);

  // The axes through the origin, within the plotting area's margins.
  const { origin } = scale;
  const axes = element("g", { class: "axes", stroke: GUIDE, "stroke-width": 1 });
  axes.append(
    element("line", { x1: 8, y1: round(origin.y), x2: WIDTH - 8, y2: round(origin.y) }),
    element("line", { x1: round(origin.x), y1: BAR_TOP - 4, x2: round(origin.x), y2: 8 }),
  );
  const axisNames = [
    text(WIDTH - 8, round(origin.y - 6), "0°", GUIDE_TEXT, { "text-anchor": "end" }),
    text(round(origin.x + 6), 8 + FONT_SIZE, "90°", GUIDE_TEXT),
  ];
  svg.append(axes, ...axisNames);
  const bars = [scaleBar(12, scale.voltage, "В", VOLTAGE, "voltage"), scaleBar(WIDTH / 2 + 12, scale.current, "А", CURRENT, "current")];
  svg.append(...bars);

  // The dashed copy of the current through R2 closes the sum of the
  // currents, from the tip of the coil current to the tip of I.
  const coil = marks.find((m) => m.name === "coil-current");
  const total = marks.find((m) => m.name === "total-current");
  svg.append(element("line", {
    class: "closure", x1: round(coil.end.x), y1: round(coil.end.y), x2: round(total.end.x), y2: round(total.end.y),
    stroke: CURRENT, "stroke-width": 1.5, "stroke-dasharray": "5,4",
  }));

  for (const mark of marks) {
    const group = element("g", { class: "phasor", "data-name": mark.name, "data-lane": mark.lane });
    group.append(element("title", {}, `${mark.title}: ${mark.label}`));
    arrow(group, mark, colourOf(mark.kind));
    svg.append(group);
    legend.append(legendItem(mark));
  }

  // The names, measured as the browser draws them, then placed clear of
  // each other, of the arrowheads and, where they can, of the arrows.
  const names = marks.map((mark) => {
    const name = text(0, 0, mark.short, colourOf(mark.kind), {
      class: "name", "data-name": mark.name, "dominant-baseline": "central", "text-anchor": "middle",
    });
    svg.append(name);
    return name;
  });
  const sizes = names.map((name) => {
    const box = name.getBBox();
    return { width: box.width, height: box.height };
  });
  const fixed = [...axisNames, ...bars].map((node) => {
    const box = node.getBBox();
    return { x: box.x, y: box.y, width: box.width, height: box.height };
  });
  const segments = [...marks.filter((m) => !m.ring).map((m) => [m.start, m.end]), [coil.end, total.end]];
  const boxes = placeNames(marks, sizes, fixed, segments);
  boxes.forEach((box, i) => {
    const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    names[i].setAttribute("x", round(centre.x));
    names[i].setAttribute("y", round(centre.y));
    // A name set apart from its tip is tied to it by a leader.
    const edge = { x: Math.max(box.x, Math.min(marks[i].end.x, box.x + box.width)),
                   y: Math.max(box.y, Math.min(marks[i].end.y, box.y + box.height)) };
    if (length(minus(edge, marks[i].end)) > 18) {
      svg.insertBefore(element("line", {
        class: "leader", x1: round(edge.x), y1: round(edge.y), x2: round(marks[i].end.x), y2: round(marks[i].end.y),
        stroke: colourOf(marks[i].kind), "stroke-width": 1, "stroke-dasharray": "2,2",
      }), names[0]);
    }
  });

  svg.setAttribute("aria-label", "Векторная диаграмма: " + marks.map((m) => `${m.title} ${m.label}`).join("; ") + ".");
  if (drawing.reversed) {
    note.hidden = false;
    note.textContent = `Составляющая Ia отрицательна: ток цепи I нарисован, как он течёт в цепи, — на 180° от ` +
      `напечатанной фазы ${drawing.printedPhase}°. Программа берёт ток цепи и напряжение на R1 в обратном ` +
      "направлении, и напечатанное напряжение на входе — не то, что в настоящей цепи (см. примечание внизу страницы).";
  }
}
