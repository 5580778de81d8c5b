// The schematic with the values read on R1, R2 and the coil. The hint under
// each field is the core's (core.js hint()).

import { spelled } from "./core.js";
import { element } from "./svg.js";

// A value on the drawing: long ones shortened, in full in the tooltip and
// the schematic's label.
const SHORT = 12;
function valueText(x, y, text, full, anchor = "start") {
  const shown = text.length > SHORT ? text.slice(0, SHORT - 1) + "…" : text;
  const group = element("g", {});
  group.append(element("title", {}, full), element("text", { x, y, "text-anchor": anchor, class: "value" }, shown));
  return group;
}

// The values read for the fields, spelled as the console reads them.
function readValues(readings) {
  const values = {};
  for (const [field, reading] of Object.entries(readings)) {
    values[field] = reading.overflow ? "переполнение" : spelled(reading.value);
  }
  return values;
}

// Draws the circuit: the input on the left, R1 in the upper wire, the coil
// and R2 side by side between the wires.
export function drawSchematic(svg, readings) {
  const v = readValues(readings);
  const wire = { stroke: "#333", "stroke-width": 2, fill: "none" };
  svg.replaceChildren(
    element("path", { ...wire, d: "M24 40 H70 M140 40 H340 V80 M340 150 V190 H24 M200 40 V72 M200 158 V190" }),
    element("circle", { cx: 20, cy: 40, r: 4, fill: "#fff", stroke: "#333", "stroke-width": 2 }),
    element("circle", { cx: 20, cy: 190, r: 4, fill: "#fff", stroke: "#333", "stroke-width": 2 }),
    element("circle", { cx: 200, cy: 40, r: 3, fill: "#333" }),
    element("circle", { cx: 200, cy: 190, r: 3, fill: "#333" }),
    element("text", { x: 12, y: 120, class: "name" }, "Uвх"),
    // R1, in the upper wire.
    element("rect", { x: 70, y: 30, width: 70, height: 20, ...wire }),
    element("text", { x: 105, y: 20, "text-anchor": "middle", class: "name" }, "R1"),
    valueText(105, 68, `${v.r1} Ом`, `R1 = ${v.r1} Ом`, "middle"),
    // The coil: four turns.
    element("path", { ...wire, d: "M200 72 a10 11.5 0 0 1 0 23 a10 11.5 0 0 1 0 23 a10 11.5 0 0 1 0 23 a10 11.5 0 0 1 0 17" }),
    element("text", { x: 218, y: 86, class: "name" }, "катушка"),
    valueText(218, 106, `${v.voltage} В`, `Uк = ${v.voltage} В`),
    valueText(218, 126, `${v.current} А`, `Iк = ${v.current} А`),
    valueText(218, 146, `φ = ${v.angle}°`, `φ = ${v.angle}°`),
    // R2, across the coil.
    element("rect", { x: 330, y: 80, width: 20, height: 70, ...wire }),
    element("text", { x: 358, y: 104, class: "name" }, "R2"),
    valueText(358, 124, `${v.r2} Ом`, `R2 = ${v.r2} Ом`),
  );
  svg.setAttribute("viewBox", "0 0 440 210");
  svg.setAttribute("aria-label",
    `Схема цепи: на входе Uвх; R1 = ${v.r1} Ом последовательно с катушкой (напряжение ${v.voltage} В, ` +
    `ток ${v.current} А, угол ${v.angle}°), зашунтированной R2 = ${v.r2} Ом.`);
}
