// The page: the five answers of a console iteration in fields, and what the
// console program makes of them. Every calculation runs the program anew
// with all the answers of the run so far (R1 and R2, then each iteration's
// three, with 1 at the continue question between them), as a console user
// would type them, and shows what it printed.

import { Program, lastResultLines, transcriptText } from "./program.js";
import { drawDiagram } from "./phasors.js";

const byId = (id) => document.getElementById(id);
const form = byId("answers");
const fields = ["r1", "r2", "voltage", "current", "angle"].map(byId);
const results = byId("results");
const notice = byId("notice");
const diagram = byId("diagram");
const transcript = byId("transcript");

// The answer that asks the console for another iteration.
const CONTINUE = "1";

// The run so far: R1 and R2 as typed, every answer given, whether the
// program waits at the continue question, and what it has shown.
let run = null;
let program = null;
const loading = Program.load().then((loaded) => {
  program = loaded;
}, (error) => {
  notice.textContent = `Калькулятор не загрузился: ${error.message}`;
});

function showTranscript(pieces, previous) {
  // What the program writes is deterministic: a continued run shows what the
  // last one showed, and more. Only the new pieces go into the log.
  const continues = previous !== null && previous.length <= pieces.length &&
    previous.every((p, i) => p.kind === pieces[i].kind && p.text === pieces[i].text);
  if (!continues) {
    transcript.replaceChildren();
  }
  for (const p of pieces.slice(continues ? previous.length : 0)) {
    const span = document.createElement("span");
    span.className = p.kind;
    span.textContent = p.text.replace(/\r\n/g, "\n");
    transcript.append(span);
  }
  transcript.scrollTop = transcript.scrollHeight;
}

async function calculate() {
  await loading;
  if (program === null) {
    return;
  }
  const typed = fields.map((field) => field.value);
  const [r1, r2, ...coil] = typed;
  const continuing = run !== null && run.waiting && run.r1 === r1 && run.r2 === r2;
  const answers = continuing ? [...run.answers, CONTINUE, ...coil] : typed;
  const previous = continuing ? run.pieces : null;
  const done = await program.run(answers);
  run = { r1, r2, answers, waiting: done.status === 0, pieces: done.pieces };

  const lines = lastResultLines(done.pieces);
  results.textContent = lines.join("\n");
  drawDiagram(diagram, lines);
  showTranscript(done.pieces, previous);
  if (done.status === 3) {
    notice.textContent = "Расчёт остановлен ошибкой с плавающей точкой (см. протокол). " +
      "Исправьте ответы и нажмите «Рассчитать» или «Начать заново».";
  } else if (done.status !== 0) {
    notice.textContent = "Ввод закончился раньше, чем программа получила все ответы (см. протокол).";
  } else {
    notice.textContent = "";
  }
}

function restart() {
  run = null;
  results.textContent = "";
  notice.textContent = "";
  transcript.replaceChildren();
  drawDiagram(diagram, []);
  fields[0].focus();
}

function save(name, text) {
  const url = URL.createObjectURL(new Blob([text], { type: "text/plain;charset=utf-8" }));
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
form.addEventListener("submit", (event) => {
  event.preventDefault();
  calculate().catch((error) => {
    notice.textContent = `Ошибка страницы: ${error.message}`;
  }).finally(() => {
    document.body.dataset.calculations = String(++calculations);
  });
});
byId("restart").addEventListener("click", restart);
// One answer a line, as the console reads them from a file.
byId("save-answers").addEventListener("click", () => {
  save("coilcalc-answers.txt", run === null ? "" : run.answers.map((answer) => answer + "\n").join(""));
});
byId("save-transcript").addEventListener("click", () => {
  save("coilcalc-transcript.txt", run === null ? "" : transcriptText(run.pieces));
});
drawDiagram(diagram, []);
