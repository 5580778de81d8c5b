// The twelve steps of an iteration: the table "Ход расчёта" with the exact
// value of every named quantity, and a fault explained in the words of the
// step it stopped in.

import { spelled } from "./core.js";
import { ANSWERS } from "./answers.js";

// The words of each step, by the quantity it gives (the core's names, in
// the order of the steps: Core.quantities): what that means, its unit and
// its formula.
const STEP_TEXTS = {
  ir: { meaning: "ток цепи, составляющая вдоль напряжения катушки", unit: "А",
    formula: "ir = sin((90 − ff1)·p/180)·ik1 + u01/R2" },
  ia: { meaning: "ток цепи, составляющая поперёк напряжения катушки", unit: "А",
    formula: "ia = cos((90 − ff1)·p/180)·ik1" },
  ii: { meaning: "ток цепи", unit: "А", formula: "ii = √(ir·ir + ia·ia)" },
  u2r: { meaning: "напряжение на R1", unit: "В", formula: "u2r = √(ir·ir + ia·ia)·R1" },
  f2: { meaning: "фаза тока цепи и напряжения на R1", unit: "рад", formula: "f2 = arctg(ir/ia)" },
  f22: { meaning: "фаза тока цепи и напряжения на R1", unit: "град", formula: "f22 = f2·180/p" },
  Usr: { meaning: "напряжение на входе, составляющая вдоль напряжения катушки", unit: "В",
    formula: "Usr = sin(f2)·u2r + u01" },
  Usa: { meaning: "напряжение на входе, составляющая поперёк напряжения катушки", unit: "В",
    formula: "Usa = cos(f2)·u2r" },
  Us: { meaning: "напряжение на входе цепи", unit: "В", formula: "Us = √(Usr·Usr + Usa·Usa)" },
  fs: { meaning: "фаза напряжения на входе", unit: "рад", formula: "fs = arctg(Usr/Usa)" },
  fsg: { meaning: "фаза напряжения на входе", unit: "град", formula: "fsg = fs·180/p" },
  r2_current: { label: "u01/R2", meaning: "ток через R2, в фазе с напряжением катушки", unit: "А", formula: "u01/R2" },
};

// The names of the inputs in the formulas, and the fields they come from.
const INPUTS = { R1: "r1", R2: "r2", u01: "voltage", ik1: "current", ff1: "angle" };

export const KINDS = {
  invalid: "Недопустимая операция",
  divide_by_zero: "Деление на ноль",
  overflow: "Переполнение",
};

const SIGNS = { add: "+", subtract: "−", multiply: "·", divide: "/" };

// The names of a report's quantities in the order of their steps: the
// core's order, in which Core.compute() puts them into the report.
const stepOrder = (report) => Object.keys(report.quantities);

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
    cell(row, step.label ?? name, true);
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

// The operation in figures: "100 / 0", "√(-NAN)".
function operationText(fault) {
  if (fault.operation === "square_root") {
    return `√(${spelled(fault.left)})`;
  }
  return `${spelled(fault.left)} ${SIGNS[fault.operation]} ${spelled(fault.right)}`;
}

const same = (a, b) => a.fixed === b.fixed && a.negative === b.negative && Object.is(a.number, b.number);

// Which answers to change for a fault: the answer whose value went into the
// faulting operation where that tells (a zero divisor, a product with an
// answer), else every answer the step depends on.
function culprits(fault, values) {
  const { step, operation, right } = fault;
  const operandIs = (field) => same(right, values[field]);
  switch (step) {
    case 1:
      if (operation === "divide") {
        return fault.condition === "overflow" ? ["r2", "voltage"] : ["r2"];
      }
      if (operation === "multiply") {
        return operandIs("current") ? ["current"] : ["angle"];
      }
      return ["current", "voltage", "r2"];
    case 2:
      return operation === "multiply" && operandIs("current") ? ["current"] : ["angle"];
    case 3:
      return ["current", "voltage", "r2"];
    case 4:
      return operation === "multiply" && operandIs("r1") ? ["r1"] : ["current", "voltage", "r2"];
    case 5:
      return ["current", "angle"];
    case 7:
      return operation === "add" ? ["voltage", "r1"] : ["r1", "current"];
    case 8:
    case 10:
      return ["r1"];
    case 9:
      return ["r1", "voltage"];
    default:
      return Object.keys(ANSWERS);
  }
}

// Why the step faulted, in words, where the operands say it.
function cause(fault) {
  if (fault.condition === "divide_by_zero" || (fault.condition === "invalid" && fault.operation === "divide" &&
      fault.right.number === 0)) {
    const divisor = { 1: "R2", 5: "ia", 10: "Usa", 12: "R2" }[fault.step] ?? "делитель";
    return `${divisor} равно нулю`;
  }
  if (fault.condition === "overflow") {
    return "результат больше наибольшего двоичного числа двойной точности (1.7976931348623157e+308)";
  }
  return "операция с бесконечностью или нулём, у которой нет значения";
}

function paragraph(text, className) {
  const node = document.createElement("p");
  node.textContent = text;
  if (className) {
    node.className = className;
  }
  return node;
}

// The values that went into a step: the answers its formula names, and the
// quantities of the steps before it.
function stepInputs(step, report, values) {
  const quantities = stepOrder(report);
  const formula = STEP_TEXTS[quantities[step - 1]].formula.split("=").pop();
  const known = [];
  for (const [name, field] of Object.entries(INPUTS)) {
    if (new RegExp(`\\b${name}\\b`).test(formula)) {
      known.push(`${name} = ${spelled(values[field])}`);
    }
  }
  quantities.slice(0, step - 1).forEach((earlier) => {
    if (new RegExp(`\\b${earlier}\\b`).test(formula)) {
      known.push(`${earlier} = ${spelled(report.quantities[earlier])}`);
    }
  });
  return known.join(", ");
}

// The explanation of a stopped iteration: a conversion's overflow (the
// first answer, in the console's order, that overflows) or the
// computation's fault. Returns the element's children and the fields to
// change.
export function explainFault(readings, report, order) {
  const values = Object.fromEntries(Object.entries(readings).map(([field, r]) => [field, r.value]));
  const overflowing = order.find((field) => readings[field].overflow);
  if (overflowing !== undefined) {
    return {
      fields: [overflowing],
      nodes: [
        paragraph(`${KINDS.overflow} при чтении ответа: ${ANSWERS[overflowing].name}.`, "kind"),
        paragraph(`Число «${readings[overflowing].kept}» больше наибольшего числа 80-битного формата ` +
                  "(около 1.19e4932), в котором консоль переводит ответ."),
        paragraph(`Измените ответ: ${ANSWERS[overflowing].name}.`, "advice"),
      ],
    };
  }
  const { fault } = report;
  const fields = culprits(fault, values);
  return {
    fields,
    nodes: [
      paragraph(`${KINDS[fault.condition]} на шаге ${fault.step}: ${cause(fault)}.`, "kind"),
      paragraph(`Шаг ${fault.step}: ${STEP_TEXTS[stepOrder(report)[fault.step - 1]].formula}.`, "formula"),
      paragraph(`Операция: ${operationText(fault)}; значения шага: ${stepInputs(fault.step, report, values)}.`),
      paragraph(`Измените ответ: ${fields.map((field) => ANSWERS[field].name).join(" или ")}.`, "advice"),
    ],
  };
}
