// "Зависимость от угла": the input voltage and its phase at every whole
// angle from 0 to 180°, each an iteration computed by the core with the
// entered R1, R2, coil voltage and current; a chart of them (uPlot) and the
// same as a table to download.

import uPlot from "./uPlot.min.js";
import { csvOf } from "./run.js";

export const FIRST_ANGLE = 0;
export const LAST_ANGLE = 180;

const ANGLE_TICKS = [0, 30, 60, 90, 120, 150, 180];
const VOLTAGE = "#1f4fa0";
const PHASE = "#16803c";
const MARKER = "#b8312f";

// A row of the sweep: an angle, and the core's Us and fsg there, or
// nothing where the iteration faults.
export function rowOf(angle, report) {
  return report.fault === null
    ? { angle, voltage: report.quantities.Us, phase: report.quantities.fsg }
    : { angle, voltage: null, phase: null };
}

export function sweepRows(core) {
  const rows = [];
  for (let angle = FIRST_ANGLE; angle <= LAST_ANGLE; ++angle) {
    rows.push(rowOf(angle, core.compute(angle)));
  }
  return rows;
}

// The table as the file "Скачать таблицу" gives: UTF-8 with its byte order
// mark, one line a row, the values as the console prints them without the
// padding, a faulting angle with empty values.
const cellsOf = (row) =>
  (row.voltage === null ? [String(row.angle), "", ""] : [String(row.angle), row.voltage.fixed.trim(), row.phase.fixed.trim()]);

export function sweepCsv(rows) {
  return csvOf([["угол", "Uвх", "фаза"], ...rows.map(cellsOf)]);
}

// The same table on the page, the chart's text alternative: "ошибка" where
// the iteration faults.
export function fillSweepTable(tbody, rows) {
  tbody.replaceChildren(...rows.map((row) => {
    const tr = document.createElement("tr");
    const [angle, voltage, phase] = cellsOf(row);
    const head = document.createElement("th");
    head.scope = "row";
    head.textContent = `${angle}°`;
    tr.append(head);
    for (const value of row.voltage === null ? ["ошибка", "ошибка"] : [voltage, phase]) {
      const cell = document.createElement("td");
      cell.textContent = value;
      tr.append(cell);
    }
    return tr;
  }));
}

// A value on the chart: a finite one, or a gap.
const plotted = (value) => (value !== null && Number.isFinite(value.number) ? value.number : null);

export class SweepChart {
  constructor(container) {
    this.container = container;
    this.rows = [];
    this.marker = null;
    this.plot = null;
    new ResizeObserver(() => this.resize()).observe(container);
  }

  size() {
    const width = Math.max(240, this.container.clientWidth);
    return { width, height: Math.round(Math.min(360, Math.max(280, width * 0.5))) };
  }

  resize() {
    if (this.plot !== null) {
      this.plot.setSize(this.size());
    }
  }

  // The rows to show, and the entered iteration for the marker: its angle
  // and values, when the angle lies on the chart.
  show(rows, marker) {
    this.rows = rows;
    this.marker = marker;
    const data = [rows.map((row) => row.angle), rows.map((row) => plotted(row.voltage)), rows.map((row) => plotted(row.phase))];
    if (this.plot === null) {
      this.plot = new uPlot(this.options(), data, this.container);
    } else {
      this.plot.setData(data);
    }
  }

  clear() {
    this.plot?.destroy();
    this.plot = null;
    this.rows = [];
    this.marker = null;
  }

  // The legend shows the core's "%6.3f" text of the value under the pointer.
  text(index, key) {
    const row = index === null || index === undefined ? undefined : this.rows[index];
    if (row === undefined) {
      return "—";
    }
    if (key === "angle") {
      return `${row.angle}°`;
    }
    return row[key] === null ? "ошибка" : row[key].fixed.trim();
  }

  options() {
    return {
      ...this.size(),
      scales: { x: { time: false, range: [FIRST_ANGLE, LAST_ANGLE] }, V: {}, deg: {} },
      series: [
        { label: "угол", value: (u, raw, series, index) => this.text(index, "angle") },
        { label: "Uвх, В", scale: "V", stroke: VOLTAGE, width: 2, spanGaps: false,
          value: (u, raw, series, index) => this.text(index, "voltage") },
        { label: "фаза, град", scale: "deg", stroke: PHASE, width: 2, spanGaps: false,
          value: (u, raw, series, index) => this.text(index, "phase") },
      ],
      axes: [
        // Every 30°, on a phone too.
        { label: "угол, град", splits: () => ANGLE_TICKS, values: (u, ticks) => ticks.map((tick) => `${tick}°`) },
        { scale: "V", label: "Uвх, В", stroke: VOLTAGE, size: 46, labelSize: 22 },
        { scale: "deg", label: "фаза, град", side: 1, stroke: PHASE, grid: { show: false }, size: 46, labelSize: 22 },
      ],
      legend: { live: true },
      hooks: { draw: [(u) => this.drawMarker(u)] },
    };
  }

  // A vertical line at the entered angle, and the entered iteration's two
  // values on it.
  drawMarker(u) {
    const marker = this.marker;
    if (marker === null || !(marker.angle >= FIRST_ANGLE && marker.angle <= LAST_ANGLE)) {
      return;
    }
    const { ctx, bbox } = u;
    const x = u.valToPos(marker.angle, "x", true);
    ctx.save();
    ctx.strokeStyle = MARKER;
    ctx.lineWidth = 1.5 * devicePixelRatio;
    ctx.setLineDash([6 * devicePixelRatio, 4 * devicePixelRatio]);
    ctx.beginPath();
    ctx.moveTo(x, bbox.top);
    ctx.lineTo(x, bbox.top + bbox.height);
    ctx.stroke();
    ctx.setLineDash([]);
    for (const [value, scale, colour] of [[marker.voltage, "V", VOLTAGE], [marker.phase, "deg", PHASE]]) {
      const y = plotted(value);
      if (y !== null) {
        ctx.fillStyle = colour;
        ctx.beginPath();
        ctx.arc(x, u.valToPos(y, scale, true), 5 * devicePixelRatio, 0, 2 * Math.PI);
        ctx.fill();
      }
    }
    ctx.restore();
  }
}
