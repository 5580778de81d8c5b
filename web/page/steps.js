// The twelve steps of an iteration: the table "Ход расчёта" with the exact
// value of every named quantity, and a fault as the core explains it.

import { spelled } from "./core.js";

// The words of each step, by the quantity it gives (the core's names, in
// the order of the steps: Core.quantities): what that means and its unit.
const STEP_TEXTS = {
  ir: { meaning: "ток цепи, составляющая вдоль напряжения катушки", unit: "А" },
  ia: { meaning: "ток цепи, составляющая поперёк напряжения катушки", unit: "А" },
  ii: { meaning: "ток цепи", unit: "А" },
  u2r: { meaning: "напряжение на R1", unit: "В" },
  f2: { meaning: "фаза тока цепи и напряжения на R1", unit: "рад" },
  f22: { meaning: "фаза тока цепи и напряжения на R1", unit: "град" },
  Usr: { meaning: "напряжение на входе, составляющая вдоль напряжения катушки", unit: "В" },
  Usa: { meaning: "напряжение на входе, составляющая поперёк напряжения катушки", unit: "В" },
  Us: { meaning: "напряжение на входе цепи", unit: "В" },
  fs: { meaning: "фаза напряжения на входе", unit: "рад" },
  fsg: { meaning: "фаза напряжения на входе", unit: "град" },
  r2_current: { label: "u01/R2", meaning: "ток через R2, в фазе с напряжением катушки", unit: "А" },
};

// The page's name of each step's quantity, as its diagram and fields name
// them; the program's own stands beside it, for those reading its source.
const SHOWN_NAMES = {
  ir: "Ir", ia: "Ia", ii: "I", u2r: "UR1", f2: "фаза I и UR1", f22: "фаза I и UR1", Usr: "Ur", Usa: "Ua",
  Us: "Uвх", fs: "фаза Uвх", fsg: "фаза Uвх", r2_current: "IR2",
};

export const KINDS = {
  invalid: "Недопустимая операция",
  divide_by_zero: "Деление на ноль",
  overflow: "Переполнение",
};

function cell(row, text, header = false) {
  const node = document.createElement(header ? "th" : "td");
  if (header) {
    node.scope = "row";
  }
  node.textContent = text;
  row.append(node);
  return node;
}

// Fills the table from an iteration's report: the quantities of the steps
// before a fault, the fault's step marked, nothing after it. `quantities`
// are the core's names of them, in the order of their steps.
export function fillSteps(tbody, report, quantities) {
  tbody.replaceChildren();
  const stop = report?.fault?.step ?? Infinity;
  quantities.forEach((name, i) => {
    const step = STEP_TEXTS[name];
    const number = i + 1;
    const row = document.createElement("tr");
    row.dataset.quantity = name;
    cell(row, String(number));
    cell(row, SHOWN_NAMES[name], true);
    cell(row, step.label ?? name).className = "program";
    cell(row, step.meaning);
    cell(row, step.unit);
    const value = cell(row, "");
    value.className = "exact";
    if (report === null || number > stop) {
      value.textContent = "—";
    } else if (number === stop) {
      value.textContent = `остановка: ${KINDS[report.fault.condition].toLowerCase()}`;
      row.classList.add("faulted");
    } else {
      value.textContent = spelled(report.quantities[name]);
    }
    tbody.append(row);
  });
}

function paragraph(text, className) {
  const node = document.createElement("p");
  node.textContent = text;
  if (className) {
    node.className = className;
  }
  return node;
}

// The explanation of a stopped iteration, in the core's lines (core.js
// explanation()): the kind and step, the operation and values, the answers
// to change.
export function explanationNodes(explained) {
  return explained.lines.map((line, i) =>
    paragraph(line, i === 0 ? "kind" : i === explained.lines.length - 1 ? "advice" : undefined));
}
