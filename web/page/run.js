// "Итерации прогона": every iteration of the current run as a row, the
// answers as the console read them and the six values it printed, or the
// kind of fault that stopped it; and the same as a file to download.

import { spelled } from "./core.js";

// The columns: the answers, then the printed values with the quantity each
// is printed from.
export const ANSWER_COLUMNS = [
  { field: "r1", title: "R1, Ом" },
  { field: "r2", title: "R2, Ом" },
  { field: "voltage", title: "Uк, В" },
  { field: "current", title: "Iк, А" },
  { field: "angle", title: "φ, град" },
];
export const PRINTED_COLUMNS = [
  { quantity: "Us", title: "Uвх, В" },
  { quantity: "fsg", title: "фаза Uвх, град" },
  { quantity: "u2r", title: "UR1, В" },
  { quantity: "f22", title: "фаза UR1 и I, град" },
  { quantity: "ii", title: "I, А" },
  { quantity: "r2_current", title: "IR2, А" },
];

// A file of tables that a spreadsheet opens as UTF-8: the byte order mark
// first, one line a row.
export const BYTE_ORDER_MARK = "\uFEFF";
export const csvOf = (lines) => BYTE_ORDER_MARK + lines.map((line) => line.join(";") + "\n").join("");

// A row of the run: the answers read, and the printed values as the console
// prints them without the padding, or the fault's kind.
export function runRow(readings, report, faultKind) {
  const answers = ANSWER_COLUMNS.map(({ field }) =>
    (readings[field].overflow ? "переполнение" : spelled(readings[field].value)));
  if (faultKind !== null) {
    return { answers, printed: null, fault: faultKind };
  }
  return { answers, printed: PRINTED_COLUMNS.map(({ quantity }) => report.quantities[quantity].fixed.trim()), fault: null };
}

export function runCsv(rows) {
  const header = ["№", ...ANSWER_COLUMNS.map((c) => c.title), ...PRINTED_COLUMNS.map((c) => c.title)];
  return csvOf([header, ...rows.map((row, i) => [String(i + 1), ...row.answers, ...cellsOf(row)])]);
}

// A fault stands in the first printed column, the others left empty.
const cellsOf = (row) => (row.fault === null ? row.printed : [row.fault, ...PRINTED_COLUMNS.slice(1).map(() => "")]);

export function fillRun(table, rows) {
  const head = table.tHead.rows[0];
  if (head.cells.length === 0) {
    for (const title of ["№", ...ANSWER_COLUMNS.map((c) => c.title), ...PRINTED_COLUMNS.map((c) => c.title)]) {
      const cell = document.createElement("th");
      cell.scope = "col";
      cell.textContent = title;
      head.append(cell);
    }
  }
  const titles = [...head.cells].map((cell) => cell.textContent);
  const body = table.tBodies[0];
  body.replaceChildren(...rows.map((row, i) => {
    const tr = document.createElement("tr");
    const values = [String(i + 1), ...row.answers, ...cellsOf(row)];
    values.forEach((value, j) => {
      const cell = document.createElement(j === 0 ? "th" : "td");
      if (j === 0) {
        cell.scope = "row";
      }
      cell.dataset.title = titles[j];
      cell.textContent = value;
      if (row.fault !== null && j === 1 + ANSWER_COLUMNS.length) {
        cell.className = "fault-kind";
        cell.colSpan = PRINTED_COLUMNS.length;
        cell.dataset.title = "остановка:";
      }
      tr.append(cell);
    });
    if (row.fault !== null) {
      // The spanning cell stands for the empty ones.
      tr.replaceChildren(...[...tr.cells].slice(0, 2 + ANSWER_COLUMNS.length));
      tr.classList.add("faulted");
    }
    return tr;
  }));
}
