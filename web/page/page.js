// The page: the five answers of a console iteration in fields, and what the
// console program makes of them. Every calculation runs the program anew
// with all the answers of the run so far (R1 and R2, then each iteration's
// three, with 1 at the continue question between them), as a console user
// would type them, and shows what it printed; the hints, the steps, the
// diagrams and the sweep come from the core through its C interface.

import { Core, FIELDS } from "./core.js";
import { drawSchematic } from "./answers.js";
import { Program, compileCalculator, concatenate, lastResultLines, transcriptText } from "./program.js";
import { drawDiagram } from "./phasors.js";
import { fillRun, runCsv, runRow } from "./run.js";
import { KINDS, explanationNodes, fillSteps } from "./steps.js";
import { SweepChart, fillSweepTable, rowOf, sweepCsv, sweepRows } from "./sweep.js";

const byId = (id) => document.getElementById(id);
const form = byId("answers");
const fields = Object.fromEntries(FIELDS.map((id) => [id, byId(id)]));
const results = byId("results");
const faultBox = byId("fault");
const notice = byId("notice");
const transcript = byId("transcript");
const steps = byId("steps").tBodies[0];
const chart = new SweepChart(byId("sweep"));
const sweepNote = byId("sweep-note");
const downloadSweep = byId("download-sweep");
const sweepTable = byId("sweep-table");
const linkStatus = byId("link-status");
const runTable = byId("run");
const downloadRun = byId("download-run");
const saveAnswers = byId("save-answers");
const saveTranscript = byId("save-transcript");
const diagram = [byId("diagram"), byId("diagram-legend"), byId("diagram-note")];

// The answer that asks the console for another iteration.
const CONTINUE = "1";
// The address's names of the answers: #r1=10&r2=450&u=100&i=1&f=60.
const LINK_NAMES = { r1: "r1", r2: "r2", voltage: "u", current: "i", angle: "f" };

// The last run that ended at the continue question (the next calculation
// with the same R1 and R2 continues it), and the last run shown.
let base = null;
let shown = null;
// The rows of the run's iterations, for `base` and for `shown`.
let baseRows = [];
let rows = [];
let sweep = [];
// The fields typed in, filled from the address or calculated with: only
// these get a hint.
const touched = new Set();
let core = null;
let program = null;

const loading = compileCalculator().then(async (compiled) => {
  core = await Core.create(compiled);
  program = new Program(compiled, (text) => core.bytesOf(text));
}, (error) => {
  notice.textContent = `Калькулятор не загрузился: ${error.message}`;
});

const typed = () => Object.fromEntries(FIELDS.map((id) => [id, fields[id].value]));

// Every field read as its answer, and each hint and the schematic updated.
function readAll() {
  const readings = {};
  for (const id of FIELDS) {
    readings[id] = core.readAnswer(id, fields[id].value);
    showHint(id, readings[id]);
  }
  drawSchematic(byId("schematic"), readings);
  return readings;
}

function showHint(id, reading) {
  const hint = byId(`${id}-hint`);
  hint.textContent = touched.has(id) ? core.hint(id) : "";
  if (touched.has(id) && reading.decimalComma) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "comma";
    button.textContent = "Заменить запятую точкой";
    button.addEventListener("click", () => {
      fields[id].value = fields[id].value.replaceAll(",", ".");
      readAll();
      fields[id].focus();
    });
    hint.append(" ", button);
  }
}

function showTranscript(pieces) {
  transcript.replaceChildren(...pieces.map((p) => {
    const span = document.createElement("span");
    span.className = p.kind;
    span.textContent = p.text.replace(/\r\n/g, "\n");
    return span;
  }));
  transcript.scrollTop = transcript.scrollHeight;
}

function markFields(ids) {
  for (const id of FIELDS) {
    if (ids.includes(id)) {
      fields[id].setAttribute("aria-invalid", "true");
    } else {
      fields[id].removeAttribute("aria-invalid");
    }
  }
}

function showFault() {
  const explained = core.explanation();
  const lines = transcriptText(shown.pieces.filter((p) => p.kind === "error")).trimEnd().split("\n").slice(-2);
  const console = document.createElement("pre");
  console.className = "console error-lines";
  console.textContent = lines.join("\n");
  faultBox.replaceChildren(console, ...(explained === null ? [] : explanationNodes(explained)));
  faultBox.hidden = false;
  const toChange = explained === null ? [] : explained.fields;
  markFields(toChange);
  // The first answer to change, in the order of the fields, takes the
  // typing; the explanation is what the eye goes to.
  const first = FIELDS.find((id) => toChange.includes(id));
  if (first !== undefined) {
    fields[first].focus({ preventScroll: true });
  }
}

// The sweep at the entered R1, R2, coil voltage and current, the entered
// iteration's report marked on it.
function showSweep(readings, entered) {
  const kept = FIELDS.filter((id) => id !== "angle");
  if (kept.some((id) => readings[id].overflow)) {
    clearSweep();
    sweepNote.textContent = "Нет зависимости: ответ не переводится в число (переполнение).";
    downloadSweep.disabled = true;
    return;
  }
  sweep = sweepRows(core);
  downloadSweep.disabled = false;
  fillSweepTable(sweepTable.tBodies[0], sweep);
  sweepTable.closest("details").hidden = false;
  if (sweep.every((row) => row.voltage === null)) {
    chart.clear();
    sweepNote.textContent = "На всех углах от 0 до 180° итерация остановилась бы ошибкой.";
    return;
  }
  const faults = sweep.filter((row) => row.voltage === null).length;
  sweepNote.textContent = faults === 0 ? "" : `Углов, на которых итерация остановилась бы ошибкой: ${faults}.`;
  chart.show(sweep, rowOf(readings.angle.value.number, entered));
}

async function calculate() {
  await loading;
  if (program === null) {
    return;
  }
  const answers = typed();
  const coil = [answers.voltage, answers.current, answers.angle];
  const continuing = base !== null && base.r1 === answers.r1 && base.r2 === answers.r2;
  const run = continuing ? [...base.answers, CONTINUE, ...coil] : [answers.r1, answers.r2, ...coil];
  const done = await program.run(run);
  shown = { r1: answers.r1, r2: answers.r2, answers: run, pieces: done.pieces, status: done.status };
  for (const id of FIELDS) {
    touched.add(id);
  }
  const readings = readAll();
  const order = core.conversionOrder(continuing);
  // An answer that overflows stops the console before the first step.
  const convertedAll = !order.some((id) => readings[id].overflow);
  const report = core.compute();
  const direction = core.coilCurrentDirection();
  // A fault leaves the run as it was before it: the next calculation
  // replaces the iteration that faulted.
  const earlier = continuing ? baseRows : [];
  if (done.status === 0) {
    rows = [...earlier, runRow(readings, report, null)];
    base = shown;
    baseRows = rows;
  } else if (done.status === 3) {
    const kind = convertedAll ? KINDS[report.fault.condition] : KINDS.overflow;
    rows = [...earlier, runRow(readings, report, kind)];
  } else {
    rows = [];
    base = null;
    baseRows = [];
  }
  fillRun(runTable, rows);
  downloadRun.disabled = rows.length === 0;
  saveAnswers.disabled = false;
  saveTranscript.disabled = false;
  results.textContent = lastResultLines(done.pieces).join("\n");
  showTranscript(done.pieces);
  faultBox.hidden = true;
  faultBox.replaceChildren();
  markFields([]);
  notice.textContent = "";
  linkStatus.textContent = "";
  let why;
  if (done.status === 3) {
    showFault();
    why = "итерация остановилась ошибкой";
  } else if (done.status !== 0) {
    notice.textContent = "Ввод закончился раньше, чем программа получила все ответы (см. протокол).";
    why = "ввод закончился";
  }
  // The steps up to a fault, or none where the run ended before them.
  fillSteps(steps, convertedAll && (done.status === 0 || report.fault !== null) ? report : null, core.quantities);
  // Without a reason, a report that draws nothing has values that are not
  // finite, which the diagram says itself.
  const drawn = done.status === 0 && report.fault === null ? { report, readings, direction } : null;
  drawDiagram(...diagram, drawn, why);
  showSweep(readings, report);
  history.replaceState(null, "", linkOf(answers));
  bringIntoView(results.closest("section"));
}

// On a phone the results stand below the fields and the schematic: they
// are brought to the top of the screen, at once for those who would rather
// see nothing move.
function bringIntoView(section) {
  const shown = section.getBoundingClientRect();
  if (shown.top >= 0 && shown.bottom <= innerHeight) {
    return;
  }
  const reduced = matchMedia("(prefers-reduced-motion: reduce)").matches;
  section.scrollIntoView({ block: "start", behavior: reduced ? "instant" : "smooth" });
}

function clearSweep() {
  chart.clear();
  sweep = [];
  sweepTable.tBodies[0].replaceChildren();
  sweepTable.closest("details").hidden = true;
}

function restart() {
  base = null;
  shown = null;
  baseRows = [];
  rows = [];
  touched.clear();
  for (const id of FIELDS) {
    fields[id].value = "";
  }
  results.textContent = "";
  notice.textContent = "";
  linkStatus.textContent = "";
  faultBox.hidden = true;
  faultBox.replaceChildren();
  markFields([]);
  transcript.replaceChildren();
  fillSteps(steps, null, core?.quantities ?? []);
  drawDiagram(...diagram, null, "calm");
  clearSweep();
  sweepNote.textContent = "";
  downloadSweep.disabled = true;
  fillRun(runTable, rows);
  downloadRun.disabled = true;
  saveAnswers.disabled = true;
  saveTranscript.disabled = true;
  history.replaceState(null, "", location.pathname + location.search);
  if (core !== null) {
    readAll();
  }
  fields.r1.focus();
}

// The address of the page with these answers.
function linkOf(answers) {
  const parts = FIELDS.map((id) => `${LINK_NAMES[id]}=${encodeURIComponent(answers[id])}`);
  return `${location.pathname}${location.search}#${parts.join("&")}`;
}

// Fills the fields from the address's answers; whether it had any.
function fillFromLink() {
  const given = new URLSearchParams(location.hash.slice(1));
  let any = false;
  for (const id of FIELDS) {
    if (given.has(LINK_NAMES[id])) {
      fields[id].value = given.get(LINK_NAMES[id]);
      touched.add(id);
      any = true;
    }
  }
  return any;
}

async function copyLink() {
  const url = new URL(linkOf(typed()), location.href).href;
  try {
    await navigator.clipboard.writeText(url);
    linkStatus.textContent = "Ссылка скопирована.";
  } catch {
    linkStatus.textContent = `Скопируйте ссылку: ${url}`;
  }
}

function save(name, contents, type) {
  const url = URL.createObjectURL(new Blob([contents], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// Counts the calculations done, for whoever waits for one (the tests).
let calculations = 0;
let queue = Promise.resolve();
function requestCalculation() {
  queue = queue.then(calculate).catch((error) => {
    notice.textContent = `Ошибка страницы: ${error.message}`;
  }).finally(() => {
    document.body.dataset.calculations = String(++calculations);
  });
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  requestCalculation();
});
for (const [i, id] of FIELDS.entries()) {
  fields[id].addEventListener("input", () => {
    touched.add(id);
    if (core !== null) {
      readAll();
    }
  });
  // Enter moves on to the next empty field, and computes once all five
  // have an answer, or in the last field.
  fields[id].addEventListener("keydown", (event) => {
    if (event.key !== "Enter" || event.isComposing) {
      return;
    }
    event.preventDefault();
    const after = [...FIELDS.slice(i + 1), ...FIELDS.slice(0, i + 1)];
    const empty = after.find((other) => fields[other].value === "");
    if (i === FIELDS.length - 1 || empty === undefined) {
      requestCalculation();
    } else {
      fields[empty].focus();
    }
  });
}
byId("restart").addEventListener("click", restart);
byId("copy-link").addEventListener("click", copyLink);
// One answer a line, in the bytes the console reads.
saveAnswers.addEventListener("click", () => {
  const lines = (shown?.answers ?? []).map((answer) => program.lineOf(answer));
  save("coilcalc-answers.txt", concatenate(lines), "text/plain");
});
saveTranscript.addEventListener("click", () => {
  save("coilcalc-transcript.txt", shown === null ? "" : transcriptText(shown.pieces), "text/plain;charset=utf-8");
});
downloadSweep.addEventListener("click", () => {
  save("coilcalc-angle.csv", sweepCsv(sweep), "text/csv;charset=utf-8");
});
downloadRun.addEventListener("click", () => {
  save("coilcalc-run.csv", runCsv(rows), "text/csv;charset=utf-8");
});
window.addEventListener("hashchange", () => {
  if (fillFromLink()) {
    requestCalculation();
  }
});

fillRun(runTable, rows);
drawDiagram(...diagram, null, "calm");
loading.then(() => {
  if (core === null) {
    return;
  }
  fillSteps(steps, null, core.quantities);
  if (fillFromLink()) {
    requestCalculation();
  } else {
    readAll();
  }
});

// After one visit the page works offline: its service worker keeps its files.
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("sw.js").catch((error) => {
    notice.textContent = `Без работы вне сети: ${error.message}`;
  });
}
