// The phasor diagram of one iteration, drawn from the core's quantities: the
// coil voltage u01 on the 90° axis, the voltage across R1 from its tip to the
// input voltage (Usa, Usr), the current through R2 on the 90° axis, the coil
// current from the entered current and angle (ia across, ir − u01/R2 along),
// and the total current as the program takes it, at its printed phase f2.
// Voltages and currents have scales of their own, each fitted so that its
// longest phasor has the same length; x and y share each scale, so the angles
// on the diagram are the computed ones. Each arrow carries a short name,
// placed where it clears every other name and arrow; the values stand in the
// legend beside it.

import { element } from "./svg.js";

const VOLTAGE = "#1f4fa0";
const CURRENT = "#b8312f";
const GUIDE = "#8a8a8a";
const RADIUS = 260;  // the longest phasor of each kind, in diagram units
const FONT_SIZE = 14;
const GAP = 4;       // between a name and whatever it clears
const MARGIN = 14;

const round = (x) => Math.round(x * 10) / 10;
const trimmed = (value) => value.fixed.trim();

// The six phasors, each from its start to its end in circuit terms (y up),
// or null when a quantity they need is not finite.
export function phasorsOf(report, readings) {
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
  // f2 = arctg(ir/ia) points along (ia, ir) when ia is positive and against
  // it when ia is negative.
  const side = n(q.ia) < 0 ? -1 : 1;
  const total = { x: side * n(q.ia), y: side * n(q.ir) };
  const sum = { x: n(q.ia), y: n(q.ir) };
  return {
    reversed: side < 0,
    sum,
    phasors: [
      { name: "coil-voltage", short: "Uк", kind: "voltage", from: origin, to: coilVoltage,
        label: `Uк = ${trimmed(readings.voltage.value)} В, 90°`, title: "напряжение на катушке" },
      { name: "r1-voltage", short: "UR1", kind: "voltage", from: coilVoltage, to: input,
        label: `UR1 = ${trimmed(q.u2r)} В, ${trimmed(q.f22)}°`, title: "напряжение на R1" },
      { name: "input-voltage", short: "Uвх", kind: "voltage", from: origin, to: input,
        label: `Uвх = ${trimmed(q.Us)} В, ${trimmed(q.fsg)}°`, title: "напряжение на входе цепи" },
      { name: "coil-current", short: "Iк", kind: "current", from: origin, to: coilCurrent,
        label: `Iк = ${trimmed(readings.current.value)} А, φ = ${trimmed(readings.angle.value)}°`,
        title: "ток в катушке" },
      { name: "r2-current", short: "IR2", kind: "current", from: origin, to: r2,
        label: `IR2 = ${trimmed(q.r2_current)} А, 90°`, title: "ток через R2" },
      { name: "total-current", short: "I", kind: "current", from: origin, to: total,
        label: `I = ${trimmed(q.ii)} А, ${trimmed(q.f22)}°`, title: "ток цепи" },
    ],
  };
}

const length = (v) => Math.hypot(v.x, v.y);

// Scales each kind so that its longest phasor is RADIUS long, and turns y
// down for the screen.
function place(drawing) {
  const longest = { voltage: 0, current: 0 };
  for (const p of drawing.phasors) {
    for (const point of [p.from, p.to]) {
      longest[p.kind] = Math.max(longest[p.kind], length(point));
    }
  }
  const scaleOf = (kind) => (longest[kind] > 0 ? RADIUS / longest[kind] : 0);
  const screen = (v, kind) => ({ x: v.x * scaleOf(kind), y: -v.y * scaleOf(kind) });
  return {
    sum: screen(drawing.sum, "current"),
    phasors: drawing.phasors.map((p) => ({ ...p, start: screen(p.from, p.kind), end: screen(p.to, p.kind) })),
  };
}

const overlaps = (a, b) =>
  a.x < b.x + b.width + GAP && b.x < a.x + a.width + GAP && a.y < b.y + b.height + GAP && b.y < a.y + a.height + GAP;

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

// The box of each name: tried beyond the arrow's tip first, then around it,
// then ever farther out, until it clears the names placed before it and
// every arrow. Far enough out nothing is in the way, so the search ends.
function placeNames(placed, sizes, closure) {
  const segments = [...placed.map((p) => [p.start, p.end]), closure];
  const boxes = [];
  placed.forEach((p, i) => {
    const { width, height } = sizes[i];
    const dx = p.end.x - p.start.x;
    const dy = p.end.y - p.start.y;
    const along = Math.hypot(dx, dy) > 0.5 ? Math.atan2(dy, dx) : -Math.PI / 2;
    const free = (box) => !boxes.some((other) => overlaps(box, other)) &&
      !segments.some(([a, b]) => crosses(box, a, b));
    for (let ring = 0; ring < 500; ++ring) {
      const distance = 6 + ring * 8;
      const tries = 8 + ring * 2;
      let found = null;
      for (let k = 0; k < tries && found === null; ++k) {
        // Alternate either side of the arrow's own direction.
        const turn = (k % 2 === 0 ? 1 : -1) * Math.ceil(k / 2) * ((2 * Math.PI) / tries);
        const angle = along + turn;
        const cx = p.end.x + Math.cos(angle) * (distance + width / 2);
        const cy = p.end.y + Math.sin(angle) * (distance + height / 2);
        const box = { x: cx - width / 2, y: cy - height / 2, width, height };
        if (free(box)) {
          found = box;
        }
      }
      if (found !== null) {
        boxes.push(found);
        return;
      }
    }
    boxes.push({ x: p.end.x, y: 4000 + i * 2 * height, width, height });  // never reached in practice
  });
  return boxes;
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

function legendItem(p) {
  const item = document.createElement("li");
  item.className = p.kind;
  item.dataset.name = p.name;
  item.textContent = p.label;
  item.title = p.title;
  return item;
}

// Draws the diagram of an iteration into the SVG element and its legend
// into the list, or a note that there is none. `why` says why not, when the
// iteration gave no quantities.
export function drawDiagram(svg, legend, note, report, readings, why) {
  svg.replaceChildren();
  legend.replaceChildren();
  note.hidden = true;
  const drawing = report === null ? null : phasorsOf(report, readings);
  if (drawing === null) {
    const reason = why ?? "значения не конечны";
    svg.setAttribute("viewBox", "0 0 300 40");
    svg.setAttribute("aria-label", `Векторная диаграмма: не построена, ${reason}.`);
    svg.append(element("text", { x: 10, y: 26, "font-size": FONT_SIZE, fill: GUIDE }, "Диаграммы нет."));
    note.hidden = false;
    note.textContent = `Диаграммы нет: ${reason}.`;
    return;
  }
  const { phasors: placed, sum } = place(drawing);

  // The names, measured as the browser draws them.
  const names = placed.map((p) => {
    const text = element("text", {
      class: "name", "data-name": p.name, "font-size": FONT_SIZE, fill: p.kind === "voltage" ? VOLTAGE : CURRENT,
      "dominant-baseline": "central", "text-anchor": "middle",
    }, p.short);
    svg.append(text);
    return text;
  });
  const sizes = names.map((text) => {
    const box = text.getBBox();
    return { width: box.width, height: box.height };
  });
  const coil = placed.find((p) => p.name === "coil-current");
  const boxes = placeNames(placed, sizes, [coil.end, sum]);

  // The view: every arrow and name, and both axes through the origin.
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
    top = Math.min(top, box.y);
    bottom = Math.max(bottom, box.y + box.height);
  }
  left -= MARGIN + 16;
  top -= MARGIN + 12;
  right += MARGIN + 16;
  bottom += MARGIN;
  svg.setAttribute("viewBox", `${round(left)} ${round(top)} ${round(right - left)} ${round(bottom - top)}`);

  const axes = element("g", { class: "axes", stroke: GUIDE, "stroke-width": 1 });
  axes.append(
    element("line", { x1: round(left + 4), y1: 0, x2: round(right - 4), y2: 0 }),
    element("line", { x1: 0, y1: round(bottom - 4), x2: 0, y2: round(top + 4) }),
  );
  const axisNames = [
    element("text", { x: round(right - 4), y: -6, "font-size": FONT_SIZE - 3, fill: GUIDE, "text-anchor": "end" }, "0°"),
    element("text", { x: 6, y: round(top + 12), "font-size": FONT_SIZE - 3, fill: GUIDE }, "90°"),
  ];
  svg.prepend(axes, ...axisNames);

  // The dashed copy of the current through R2 closes the sum of the
  // currents, from the tip of the coil current to the sum (ia, ir).
  svg.append(element("line", {
    class: "closure", x1: round(coil.end.x), y1: round(coil.end.y), x2: round(sum.x), y2: round(sum.y),
    stroke: CURRENT, "stroke-width": 1.5, "stroke-dasharray": "5,4",
  }));

  placed.forEach((p, i) => {
    const colour = p.kind === "voltage" ? VOLTAGE : CURRENT;
    const group = element("g", { class: "phasor", "data-name": p.name });
    group.append(element("title", {}, `${p.title}: ${p.label}`));
    arrow(group, p, colour);
    svg.append(group);
    const box = boxes[i];
    names[i].setAttribute("x", round(box.x + box.width / 2));
    names[i].setAttribute("y", round(box.y + box.height / 2));
    svg.append(names[i]);
    legend.append(legendItem(p));
  });
  svg.setAttribute("aria-label", "Векторная диаграмма: " + placed.map((p) => `${p.title} ${p.label}`).join("; ") + ".");
  if (drawing.reversed) {
    note.hidden = false;
    note.textContent = "Составляющая ia отрицательна: программа берёт ток цепи и напряжение на R1 против " +
      "суммы токов Iк + IR2 (пунктир), и напечатанное напряжение на входе — не то, что в настоящей цепи " +
      "(см. примечание внизу страницы).";
  }
}
