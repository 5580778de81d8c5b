// The page as a tool, in a real browser: what it says about each answer,
// a fault explained, the steps, the sweep over the angle, the drawings, a
// phone's width, the link and the page without the network. Where the
// console program prints the same, the page is compared with it.

import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";

import {
  PROMPTS, WORKED_EXAMPLE, WORKED_RESULTS, answersFile, calculate, calculationsBeyond, consoleResults, download, field,
  resultLines, runConsole, runConsoleOnTerminal, screenshotDirectory, usePages,
} from "./support.js";

const open = usePages();

const hintOf = (page, i) =>
  field(page, i).evaluate((input) => document.getElementById(input.getAttribute("aria-describedby")).textContent);

const downloadText = async (page, buttonName) => (await download(page, buttonName)).toString("utf8");

test("the fields suit a phone's keyboard, each described by its hint", async () => {
  const page = await open();
  for (const i of WORKED_EXAMPLE.keys()) {
    const attributes = await field(page, i).evaluate((input) => ({
      autocomplete: input.getAttribute("autocomplete"),
      spellcheck: input.getAttribute("spellcheck"),
      autocapitalize: input.getAttribute("autocapitalize"),
      inputmode: input.getAttribute("inputmode"),
      type: input.type,
    }));
    assert.deepEqual(attributes,
                     { autocomplete: "off", spellcheck: "false", autocapitalize: "off", inputmode: null, type: "text" });
    assert.equal(await hintOf(page, i), "", "an untouched field has no hint");
  }
});

// What the console says of an answer on a terminal (texts/explanations.cpp),
// or the value it read, in the shortest form that reads back as the same
// double.
const OVERFLOW = "Переполнение: число больше наибольшего 80-битного (около 1.19e4932)";
const HINTS = [
  { typed: "1,5", hint: "Прочитано 1: запятая заканчивает число, с точкой было бы 1.5." },
  { typed: "100 В", hint: "Прочитано 100: конец ответа после числа не прочитан." },
  { typed: "100 V", hint: "Прочитано 100: «V» не прочитано." },
  { typed: "", hint: "Прочитано 0: ответ пуст." },
  { typed: "1e400", hint: "Прочитано 1.7976931348623157e+308." },
  { typed: "1e-400", hint: "Прочитано 0." },
  { typed: "abc", hint: "Прочитано 0: в «abc» нет числа." },
  { typed: "-", hint: "Прочитано -0: в «-» нет числа." },
  { typed: "0.1", hint: "Прочитано 0.1." },
  { typed: "  +12.5e1x", hint: "Прочитано 125: «x» не прочитано." },
  { typed: "+INF", hint: "Прочитано +INF." },
  { typed: "-INF", hint: "Прочитано -INF." },
  { typed: "+NAN", hint: "Прочитано +NAN." },
  { typed: "-NAN", hint: "Прочитано -NAN." },
  { typed: "inf", hint: "Прочитано 0: бесконечность пишется +INF или -INF." },
  { typed: "nan", hint: "Прочитано 0: не-число пишется +NAN или -NAN." },
  // Only 18 significant digits count, the rest dropped without rounding.
  { typed: "0.1000000000000000055511151231257827", hint: "Прочитано 0.1." },
  // The coil's answers are converted once the angle is read.
  { typed: "2e4932", hint: `${OVERFLOW}, консоль остановится после ответа на угол.` },
  { typed: "1e4932", hint: "Прочитано 1.7976931348623157e+308." },
  // 80 characters: the 79 kept end before the 5.
  { typed: "0".repeat(78) + "15", hint: "Прочитано 1: строка длиной 80 байт, взяты первые 79." },
  // A Russian letter is one byte of code page 866.
  { typed: "7" + "Ж".repeat(79),
    hint: "Прочитано 7: конец ответа после числа не прочитан; строка длиной 80 байт, взяты первые 79." },
  // A character that code page 866 lacks is one byte, '?'.
  { typed: "€".repeat(80),
    hint: `Прочитано 0: в «${"?".repeat(79)}» нет числа; строка длиной 80 байт, взяты первые 79; знаков, которых нет ` +
          "в кодовой странице 866: 80, они прочитаны как «?»." },
];

test("the hint under a field gives what the console reads, as it is typed", async () => {
  const page = await open();
  for (const { typed, hint } of HINTS) {
    await field(page, 2).fill(typed);
    assert.equal((await hintOf(page, 2)).replace(" Заменить запятую точкой", ""), hint, `typed: ${typed}`);
  }
});

test("the comma button makes the decimal comma a point, and the console reads the fraction", async () => {
  const page = await open();
  const comma = page.getByRole("button", { name: "Заменить запятую точкой" });
  // Only where the core reads a comma that a point would make another
  // number of: not after a point, not where the number stays the same.
  for (const typed of ["1.5,5", "1,0", "abc,", "1, 5"]) {
    await field(page, 3).fill(typed);
    assert.equal(await comma.count(), 0, `typed: ${typed}`);
  }
  await field(page, 3).fill("1,5");
  assert.equal(await comma.count(), 1);
  await comma.click();
  assert.equal(await field(page, 3).inputValue(), "1.5");
  assert.equal(await hintOf(page, 3), "Прочитано 1.5.");
  assert.equal(await comma.count(), 0);
  await calculate(page, ["10", "450", "100", null, "60"]);
  assert.deepEqual(await resultLines(page), consoleResults(["10", "450", "100", "1.5", "60"]));
});

// Faults, each explained as the console explains it on a terminal, after
// its two lines, which stay: kind, step and formula, the operation and the
// step's values, the answers to change.
const FAULTS = [
  { answers: ["10", "0", "100", "1", "60"], lines: "Floating point error: Divide by 0.",
    kind: "Деление на ноль на шаге 1: Ir = Iк·sin(90° − φ) + Uк/R2.",
    operation: "Операция: 100 / 0; значения шага: Iк = 1, φ = 60, Uк = 100, R2 = 0.", change: ["r2"] },
  { answers: ["10", "0", "0", "1", "60"], lines: "Floating point error: Domain.",
    kind: "Недопустимая операция (у неё нет значения) на шаге 1:", operation: "Операция: 0 / 0;", change: ["r2"] },
  { answers: ["0", "450", "100", "1", "60"], lines: "Floating point error: Divide by 0.",
    kind: "Деление на ноль на шаге 10: fs = arctg(Ur/Ua).",
    operation: "Операция: 100 / 0; значения шага: Ur = 100, Ua = 0.", change: ["r1"] },
  { answers: ["10", "450", "100", "0", "60"], lines: "Floating point error: Divide by 0.",
    kind: "Деление на ноль на шаге 5: f2 = arctg(Ir/Ia).", change: ["current"] },
  { answers: ["10", "1e-300", "1e10", "1", "60"], lines: "Floating point error: Overflow.",
    kind: "Переполнение (результат больше 1.7976931348623157e+308) на шаге 1:",
    operation: "Операция: 1e+10 / 1e-300;", change: ["r2", "voltage"] },
  { answers: ["10", "1", "1e200", "1", "60"], lines: "Floating point error: Overflow.",
    kind: "Переполнение (результат больше 1.7976931348623157e+308) на шаге 3: I = √(Ir² + Ia²).",
    change: ["current", "voltage", "r2", "angle"] },
  { answers: ["10", "450", "100", "1", "2e4932"], lines: "Floating point error: Overflow.",
    kind: "Переполнение при чтении ответа: угол φ.", change: ["angle"] },
  // The console takes the angle's value before the current's.
  { answers: ["10", "450", "100", "2e4932", "2e4932"], lines: "Floating point error: Overflow.",
    kind: "Переполнение при чтении ответа: угол φ.", change: ["angle"] },
];

test("a fault is explained beside the console's lines, and the fields keep what was typed", async () => {
  const page = await open();
  for (const { answers, lines, kind, operation, change } of FAULTS) {
    await page.getByRole("button", { name: "Начать заново" }).click();
    await calculate(page, answers);
    const console = runConsole(answersFile(answers));
    assert.equal(console.status, 3);
    assert.equal(console.stderr.split("\n")[0], lines);
    const box = page.locator("#fault");
    assert.equal(await box.locator("pre").textContent(), `${lines}\nAbnormal program termination`);
    const text = await box.textContent();
    for (const part of [kind, operation]) {
      assert.ok(part === undefined || text.includes(part), `"${part}" in "${text}"`);
    }
    for (const [i, answer] of answers.entries()) {
      assert.equal(await field(page, i).inputValue(), answer, "the field keeps what was typed");
    }
    const marked = await page.locator("input[aria-invalid=true]").evaluateAll((inputs) => inputs.map((input) => input.id));
    assert.deepEqual(marked.sort(), [...change].sort(), `to change for ${answers}`);
  }
});

// The page's words are the console's: the same answers typed at the console
// on a terminal and into the page give the same notice under a field as the
// console writes after that answer, and the same explanation of a fault as
// follows the console's two lines.
const SAME_WORDS = [
  ["10", "450", "100", "1,5", "60"],
  ["10 Ohm", "450", "100", "1", ""],
  ["10", "450", "inf", "-", "60"],
  ["10", "0", "100", "1", "60"],
  ["10", "450", "100", "", "60"],
  ["0", "450", "100", "1", "60"],
  ["10", "450", "2e4932", "1", "60"],
];

test("the page says the console's words for the same answers", async () => {
  const page = await open();
  for (const answers of SAME_WORDS) {
    await page.getByRole("button", { name: "Начать заново" }).click();
    await calculate(page, answers);
    const { screen } = runConsoleOnTerminal([...answers, "0"]);
    const lines = screen.split("\n");
    const notices = [];
    let at = 0;
    for (const [i, answer] of answers.entries()) {
      at = lines.findIndex((line, k) => k >= at && line === PROMPTS[i] + answer);
      assert.ok(at >= 0, `the answer ${answer} on the console's screen:\n${screen}`);
      const next = lines[at + 1];
      notices.push(next.startsWith("Прочитано") || next.startsWith("Переполнение:") ? next : null);
    }
    for (const [i, notice] of notices.entries()) {
      const hint = (await hintOf(page, i)).replace(" Заменить запятую точкой", "");
      if (notice !== null) {
        assert.equal(hint, notice, `answers ${answers}, field ${i}`);
      } else {
        assert.match(hint, /^Прочитано [^:]*\.$/, `answers ${answers}, field ${i}: read as typed`);
      }
    }
    const stop = lines.indexOf("Abnormal program termination");
    const explanation = stop < 0 ? [] : lines.slice(stop + 1).filter((line) => line !== "");
    const shown = await page.locator("#fault p").evaluateAll((ps) => ps.map((p) => p.textContent));
    assert.deepEqual(shown, explanation, `answers ${answers}`);
  }
});

test("a corrected answer computes again, in place of the iteration that faulted", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  await calculate(page, [null, null, null, "0", null]);
  assert.match(await page.locator("#fault").textContent(), /Деление на ноль на шаге 5/);
  await calculate(page, [null, null, null, "1", "30"]);
  assert.equal(await page.locator("#fault").isHidden(), true);
  assert.equal(await page.locator("input[aria-invalid=true]").count(), 0);
  const console = runConsole(answersFile([...WORKED_EXAMPLE, "1", "100", "1", "30"]));
  const log = await page.locator("[role=log] .output").evaluateAll((spans) => spans.map((s) => s.textContent).join(""));
  assert.equal(log, console.stdout);
});

// The exact quantities of the worked example, as a binary64 evaluation of
// the twelve steps with correctly rounded functions gives them.
const WORKED_STEPS = {
  ir: "0.7222222222222221", ia: "0.8660254037844387", ii: "1.1276546183435798", u2r: "11.276546183435798",
  f2: "0.695102329600712", f22: "39.82642981583228", Usr: "107.22222222222221", Usa: "8.660254037844387",
  Us: "107.57139460968052", fs: "1.4902020709488302", fsg: "85.38228928702284", r2_current: "0.2222222222222222",
};

const stepRows = (page) =>
  page.locator("#steps tbody tr").evaluateAll((rows) => rows.map((row) => [...row.cells].map((c) => c.textContent)));

test("the steps table gives every named quantity of the iteration exactly, up to a fault", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  const rows = await stepRows(page);
  assert.deepEqual(rows.map((row) => row[0]), Array.from({ length: 12 }, (_, i) => String(i + 1)));
  const names = await page.locator("#steps tbody tr").evaluateAll((trs) => trs.map((tr) => tr.dataset.quantity));
  assert.deepEqual(Object.fromEntries(names.map((name, i) => [name, rows[i][5]])), WORKED_STEPS);
  assert.deepEqual(rows.map((row) => row[4]), ["А", "А", "А", "В", "рад", "град", "В", "В", "В", "рад", "град", "А"]);
  // The page's names, and the program's beside them.
  assert.deepEqual(rows.map((row) => `${row[1]} ${row[2]}`), [
    "Ir ir", "Ia ia", "I ii", "UR1 u2r", "фаза I и UR1 f2", "фаза I и UR1 f22", "Ur Usr", "Ua Usa", "Uвх Us",
    "фаза Uвх fs", "фаза Uвх fsg", "IR2 u01/R2",
  ]);

  await calculate(page, ["0", null, null, null, null]);
  const faulted = await stepRows(page);
  assert.deepEqual(faulted.slice(0, 3).map((row) => row[5]), [WORKED_STEPS.ir, WORKED_STEPS.ia, WORKED_STEPS.ii]);
  assert.equal(faulted[3][5], "0");  // u2r = √(…)·R1 with R1 = 0
  assert.equal(faulted[9][5], "остановка: деление на ноль");
  assert.deepEqual(faulted.slice(10).map((row) => row[5]), ["—", "—"]);

  // An answer that overflows stops the console before the first step.
  await calculate(page, ["10", "450", "9e4932", "1", "60"]);
  assert.deepEqual((await stepRows(page)).map((row) => row[5]), Array(12).fill("—"));
});

// What the console prints for the same sweep: one run for each angle, whose
// first result line carries the input voltage and its phase, or a fault.
function consoleSweep(answers) {
  const lines = ["\uFEFFугол;Uвх;фаза"];
  for (let angle = 0; angle <= 180; ++angle) {
    const run = runConsole(answersFile([...answers, String(angle), "0"]));
    if (run.status === 3) {
      lines.push(`${angle};;`);
      continue;
    }
    const [, voltage, phase] = run.stdout.match(/Напряжение на входе цепи = +(\S+) В,  фаза его = +(\S+) град/);
    lines.push(`${angle};${voltage};${phase}`);
  }
  return lines.map((line) => line + "\n").join("");
}

test("the sweep over the angle downloads as the console prints the same 181 iterations", async () => {
  const page = await open();
  // The second case faults wherever the squares of both current components
  // underflow to zero, and so only at some angles.
  for (const coil of [["10", "450", "100", "1"], ["10", "450", "0", "1.7e-162"], ["100", "1000", "230", "0.5"]]) {
    await calculate(page, [...coil, "60"]);
    const csv = await downloadText(page, "Скачать таблицу");
    assert.equal(csv, consoleSweep(coil), `the sweep of ${coil}`);
  }
  assert.match(await page.locator("#sweep-note").textContent(), /^$/);
  await calculate(page, ["10", "450", "0", "1.7e-162", "60"]);
  const gaps = (await downloadText(page, "Скачать таблицу")).split("\n").filter((line) => line.endsWith(";;")).length;
  assert.ok(gaps > 0 && gaps < 181, `${gaps} faulting angles`);
  assert.equal(await page.locator("#sweep-note").textContent(), `Углов, на которых итерация остановилась бы ошибкой: ${gaps}.`);
});

test("the chart shows the values under the pointer and marks the entered angle", async () => {
  const page = await open();
  await calculate(page, ["10", "450", "100", "1", "45"]);
  const plot = page.locator("#sweep .u-over");
  await plot.scrollIntoViewIfNeeded();
  const box = await plot.boundingBox();
  const legend = () => page.locator("#sweep .u-legend .u-value").allTextContents();
  const csv = (await downloadText(page, "Скачать таблицу")).split("\n");
  for (const angle of [0, 90, 180]) {
    // Within the plotting area, nearer this angle than any other.
    const x = box.x + Math.min(Math.max((box.width * angle) / 180, 1), box.width - 1);
    await page.mouse.move(x, box.y + box.height / 2);
    await page.locator("#sweep .u-legend .u-value", { hasText: `${angle}°` }).waitFor();
    const [, voltage, phase] = csv[angle + 1].split(";");
    assert.deepEqual(await legend(), [`${angle}°`, voltage, phase]);
  }
  // The marker: a dashed line at 45°, in its own colour, on the canvas
  // under the plotting area.
  const canvas = await page.locator("#sweep canvas").boundingBox();
  const x = box.x - canvas.x + box.width / 4;
  const marked = await page.locator("#sweep canvas").evaluate((node, at) => {
    // Three columns about it, for the antialiasing; reddish pixels only.
    const pixels = node.getContext("2d").getImageData(Math.round(at * devicePixelRatio) - 1, 0, 3, node.height).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      count += pixels[i] > 150 && pixels[i + 1] < 140 && pixels[i + 2] < 140 ? 1 : 0;
    }
    return count;
  }, x);
  assert.ok(marked > 10, `the marker at 45° (${marked} pixels)`);
});

test("the schematic shows the values the console reads on R1, R2 and the coil", async () => {
  const page = await open();
  const schematic = page.getByRole("img", { name: /^Схема цепи/ });
  await calculate(page, ["10", "450", "100 В", "1,5", "60"]);
  assert.equal(await schematic.getAttribute("aria-label"),
               "Схема цепи: на входе Uвх; R1 = 10 Ом последовательно с катушкой (напряжение 100 В, ток 1 А, " +
               "угол 60°), зашунтированной R2 = 450 Ом.");
  const texts = await schematic.locator("text").evaluateAll((nodes) => nodes.map((node) => node.textContent));
  for (const text of ["R1", "10 Ом", "R2", "450 Ом", "100 В", "1 А", "φ = 60°"]) {
    assert.ok(texts.includes(text), `"${text}" in ${texts}`);
  }
  await field(page, 0).fill("22");
  assert.ok((await schematic.locator("text").evaluateAll((nodes) => nodes.map((node) => node.textContent)))
    .includes("22 Ом"), "follows the field as typed");
});

test("at 360 px nothing scrolls sideways and the result lines are whole", async () => {
  const page = await open({ width: 360, height: 740 });
  for (const answers of [WORKED_EXAMPLE, ["1e15", "450", "1e15", "1", "60"], ["10", "0", "100", "1", "60"]]) {
    await calculate(page, answers);
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      view: document.documentElement.clientWidth,
      lines: document.getElementById("results").scrollWidth,
      box: document.getElementById("results").clientWidth,
      wide: [...document.querySelectorAll("main *")].filter((node) => node.scrollWidth > node.clientWidth + 1 &&
        getComputedStyle(node).overflowX !== "visible").map((node) => node.id || node.className || node.tagName),
    }));
    assert.ok(widths.page <= widths.view, `the page is ${widths.page} px wide in a ${widths.view} px view`);
    assert.ok(widths.lines <= widths.box, `result lines ${widths.lines} px wide in a ${widths.box} px box`);
    assert.deepEqual(widths.wide, [], "no box scrolls sideways");
    const lines = await resultLines(page);
    if (lines.length > 0) {
      assert.deepEqual(lines, consoleResults(answers));
    }
  }
  await calculate(page, ["10", "450", "100", "1", "60"]);
  // The chart's plotting area stays readable (it was 174 × 123 px).
  const plot = await page.locator("#sweep .u-over").boundingBox();
  assert.ok(plot.width >= 190 && plot.height >= 170, `the plot is ${plot.width} × ${plot.height} px`);
  await page.screenshot({ path: join(screenshotDirectory, "page-phone.png"), fullPage: true });
});

test("the address carries the answers, computes them when opened, and copies", async () => {
  const link = "#r1=10&r2=450&u=100&i=1&f=60";
  const page = await open(undefined, { permissions: ["clipboard-read", "clipboard-write"] }, link);
  await calculationsBeyond(page, 0);
  assert.deepEqual(await resultLines(page), WORKED_RESULTS);
  await calculate(page, [null, null, "100 В", "1,5", "-30"]);
  const hash = await page.evaluate(() => location.hash);
  assert.equal(hash, `#r1=10&r2=450&u=${encodeURIComponent("100 В")}&i=1%2C5&f=-30`);
  await page.getByRole("button", { name: "Скопировать ссылку" }).click();
  await page.locator("#link-status", { hasText: "Ссылка скопирована." }).waitFor();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, await page.evaluate(() => location.href));

  // Another link in the same page starts a new run with its answers.
  await page.evaluate(() => { location.hash = "#r1=20&r2=300&u=50&i=0.5&f=45"; });
  await calculationsBeyond(page, 2);
  assert.deepEqual(await resultLines(page), consoleResults(["20", "300", "50", "0.5", "45"]));
  assert.equal(await field(page, 3).inputValue(), "0.5");
});

test("after one visit the page works offline from its own files", async () => {
  const page = await open();
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.context().setOffline(true);
  await page.reload();
  await calculate(page, WORKED_EXAMPLE);
  assert.deepEqual(await resultLines(page), WORKED_RESULTS);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  assert.ok((await downloadText(page, "Скачать таблицу")).startsWith("\uFEFFугол;Uвх;фаза\n0;112.222;90.000\n"));
  await page.context().setOffline(false);
});
