// The page in a real browser: the answers typed into its fields, what it
// shows, and the same run through the console program.

import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";

import {
  CONTINUE_PROMPT, PROMPTS, WORKED_EXAMPLE, WORKED_RESULTS, answersFile, calculate, consoleResults, download, field,
  resultLines, runConsole, screenshotDirectory, usePages,
} from "./support.js";

const SECOND_RESULTS = [
  "Напряжение на входе цепи = 110.995 В,  фаза его = 87.418 град",
  "Напряжение на R1 = 11.976 В, фаза его = 65.323 град, ток =  1.198 А",
  "Ток через R2 =  0.222 А, c фазой 90 град",
];
const FAULT_LINES = "Floating point error: Divide by 0.\nAbnormal program termination\n";

// What the console shows of one iteration's answers and results.
const iteration = (answers, results) =>
  answers.map((answer, i) => PROMPTS[i + PROMPTS.length - answers.length] + answer + "\n").join("") +
  results.map((line) => line + "\n").join("") + CONTINUE_PROMPT;

const open = usePages();

const transcriptOf = (page) => page.getByRole("log").textContent();
// The transcript's pieces of one kind: what the program wrote to standard
// output ("output") or error ("error"), or the answers echoed ("answer").
const transcriptPieces = (page, kind) =>
  page.locator(`[role=log] .${kind}`).evaluateAll((spans) => spans.map((span) => span.textContent).join(""));

// The direction of a phasor's arrow on the screen, y pointing up, in degrees.
async function arrowAngle(page, name) {
  const line = page.locator(`#diagram g[data-name="${name}"] line`);
  const [x1, y1, x2, y2] = await Promise.all(["x1", "y1", "x2", "y2"].map(async (a) => Number(await line.getAttribute(a))));
  return (Math.atan2(y1 - y2, x2 - x1) * 180) / Math.PI;
}

test("the worked example typed into the fields gives the console's lines, transcript and diagram", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE, { typed: true, key: true });
  assert.deepEqual(await resultLines(page), WORKED_RESULTS);
  assert.equal(await transcriptOf(page), iteration(WORKED_EXAMPLE, WORKED_RESULTS));

  const diagram = page.locator("#diagram");
  assert.match(await diagram.getAttribute("aria-label"), /^Векторная диаграмма/);
  const expected = { "input-voltage": 85.382, "r1-voltage": 39.826, "total-current": 39.826,
                     "coil-voltage": 90, "r2-current": 90, "coil-current": 30 };
  for (const [name, degrees] of Object.entries(expected)) {
    assert.ok(Math.abs((await arrowAngle(page, name)) - degrees) < 1, `${name} at ${degrees}°`);
  }
  assert.deepEqual(await page.locator("#diagram-legend li").allTextContents(), [
    "Uк = 100.000 В, 90°", "Uвх = 107.571 В, 85.382°", "UR1 = 11.277 В, 39.826°",
    "Iк = 1.000 А, 90° − φ = 30.000°", "IR2 = 0.222 А, 90°", "I = 1.128 А, 39.826°",
  ]);
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: join(screenshotDirectory, "page.png"), fullPage: true });
});

test("the labels are the program's prompts", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  // Each prompt is what the program wrote last before the answer to it.
  const prompts = await page.locator("[role=log] .answer").evaluateAll((answers) =>
    answers.map((answer) => answer.previousSibling.textContent.split("\n").pop()));
  assert.deepEqual(prompts, PROMPTS);
  for (const [i, prompt] of PROMPTS.entries()) {
    await assert.doesNotReject(field(page, i).waitFor(), `a field labelled "${prompt.trim()}"`);
  }
});

test("a second iteration keeps R1 and R2 and answers 1 at the continue question", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  await calculate(page, [null, null, null, null, "30"]);
  assert.deepEqual(await resultLines(page), SECOND_RESULTS);
  assert.equal(await transcriptOf(page),
               iteration(WORKED_EXAMPLE, WORKED_RESULTS) + "1\n" + iteration(["100", "1", "30"], SECOND_RESULTS));
  assert.ok(Math.abs((await arrowAngle(page, "input-voltage")) - 87.418) < 1);
});

test("a new R1 or R2 starts a new run", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  for (const answers of [["20", "450", "100", "1", "60"], ["20", "300", "100", "1", "60"]]) {
    await calculate(page, answers);
    assert.equal(await transcriptOf(page), iteration(answers, consoleResults(answers)));
  }
});

test("a fault stops the run as on the console, and the run can start again with the fields cleared", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  const faulty = ["10", "0", "100", "1", "60"];
  await calculate(page, faulty);
  const transcript = await transcriptOf(page);
  assert.equal(transcript, iteration(faulty, []).replace(CONTINUE_PROMPT, "") + FAULT_LINES);
  assert.deepEqual(await resultLines(page), []);
  for (const [i, answer] of faulty.entries()) {
    assert.equal(await field(page, i).inputValue(), answer, "the fields stay as typed");
  }
  await page.getByRole("button", { name: "Начать заново" }).click();
  assert.equal(await transcriptOf(page), "");
  for (const i of faulty.keys()) {
    assert.equal(await field(page, i).inputValue(), "");
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), "r1");
  await calculate(page, WORKED_EXAMPLE, { key: true });
  assert.deepEqual(await resultLines(page), WORKED_RESULTS);
});

test("an answer beyond the range of the conversion stops the run with an overflow", async () => {
  const page = await open();
  await calculate(page, ["10", "450", "9e4932", "1", "60"]);
  assert.ok((await transcriptOf(page)).endsWith(
    PROMPTS[4] + "60\nFloating point error: Overflow.\nAbnormal program termination\n"));
  assert.deepEqual(await resultLines(page), []);
});

test("the square-root message stands in the transcript where the console writes it", async () => {
  const page = await open();
  await calculate(page, ["10", "450", "-NAN", "1", "60"]);
  assert.match(await transcriptOf(page),
               /град  60\nsqrt: DOMAIN error\nsqrt: DOMAIN error\nНапряжение на входе цепи =   \+NAN В/);
  assert.match(await page.locator("#diagram").getAttribute("aria-label"),
               /^Векторная диаграмма: не построена, значения не конечны/);
});

// Answers as the console takes them, each run through the console program
// too: the page must print what it prints.
const ANSWER_CASES = [
  { name: "a huge R2, a unit after the voltage, a decimal comma", answers: ["10", "1e400", "100 В", "1,5", "60"],
    first: "Напряжение на входе цепи = 105.357 В,  фаза его = 85.285 град" },
  { name: "79 characters kept", answers: ["10", "450", "100", "0".repeat(78) + "15", "60"], first: WORKED_RESULTS[0] },
  // The console reads 64 KiB at a time: this answer's line takes two reads.
  { name: "a line longer than a read", answers: ["10", "450", "100", "1" + " 5".repeat(40000), "60"],
    first: WORKED_RESULTS[0] },
  { name: "infinities and NaNs", answers: ["+INF", "450", "100", "1", "+NAN"] },
  { name: "a point decimal and an exponent", answers: ["0.5e1", "4.5E2", "  +100", "1.5", "-30"] },
];

for (const { name, answers, first } of ANSWER_CASES) {
  test(`answers as the console takes them: ${name}`, async () => {
    const page = await open();
    await calculate(page, answers);
    const lines = await resultLines(page);
    if (first !== undefined) {
      assert.equal(lines[0], first);
    }
    assert.equal(runConsole(answersFile(answers)).status, 0);
    assert.deepEqual(lines, consoleResults(answers));
    if (name.startsWith("a huge R2")) {
      assert.ok(Math.abs((await arrowAngle(page, "input-voltage")) - 85.285) < 1);
    }
  });
}

test("the saved answers replay through the console program to the transcript's results", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  await calculate(page, [null, null, "-NAN", null, "30"]);
  await calculate(page, [null, null, "100 В", "1,5", "45"]);
  // In code page 866, as the console reads an answers file: the Cyrillic В
  // is one byte.
  const answers = await download(page, "Сохранить ответы");
  assert.deepEqual(answers, answersFile([...WORKED_EXAMPLE, "1", "-NAN", "1", "30", "1", "100 В", "1,5", "45"]));
  const console = runConsole(answers);
  assert.equal(console.status, 0);
  assert.equal(await transcriptPieces(page, "output"), console.stdout);
  assert.equal(await transcriptPieces(page, "error"), console.stderr);
  assert.ok(console.stdout.includes((await resultLines(page)).join("\n") + "\n" + CONTINUE_PROMPT));
  assert.equal((await download(page, "Сохранить протокол")).toString("utf8"), await transcriptOf(page));
});

test("the keyboard alone reaches every field and button", async () => {
  const page = await open();
  await page.keyboard.press("Tab");
  for (const answer of WORKED_EXAMPLE) {
    await page.keyboard.type(answer);
    await page.keyboard.press("Tab");
  }
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Рассчитать");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.calculations === "1");
  assert.deepEqual(await resultLines(page), WORKED_RESULTS);
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Начать заново");
});
