// "Итерации прогона": a row for every iteration of the run, its CSV, and
// the console's printed values for the same answers.

import assert from "node:assert/strict";
import { test } from "node:test";

import { WORKED_EXAMPLE, answersFile, calculate, download, runConsole, usePages } from "./support.js";

const open = usePages();

// The six values of each iteration the console printed, and the fault
// that stopped it, if one did.
function consoleRun(answers) {
  const run = runConsole(answersFile(answers));
  const printed = [...run.stdout.matchAll(
    /Напряжение на входе цепи = +(\S+) В, +фаза его = +(\S+) град\r?\nНапряжение на R1 = +(\S+) В, фаза его = +(\S+) град, ток = +(\S+) А\r?\nТок через R2 = +(\S+) А/g)]
    .map((match) => match.slice(1));
  return { printed, status: run.status };
}

const HEADER = "№;R1, Ом;R2, Ом;Uк, В;Iк, А;φ, град;Uвх, В;фаза Uвх, град;UR1, В;фаза UR1 и I, град;I, А;IR2, А";

test("every iteration of the run is a row, and its CSV holds the console's printed values", async () => {
  const page = await open();
  // Three iterations, the second faulting first and then corrected, the
  // last one faulting: the run the console is given below.
  await calculate(page, WORKED_EXAMPLE);
  await calculate(page, [null, null, "100 В", "0", "30"]);
  await calculate(page, [null, null, "100 В", "1,5", "30"]);
  await calculate(page, [null, null, "-NAN", "1", "45"]);
  await calculate(page, [null, null, "100", "0", "45"]);
  const answers = [...WORKED_EXAMPLE, "1", "100 В", "1,5", "30", "1", "-NAN", "1", "45", "1", "100", "0", "45"];
  const console = consoleRun(answers);
  assert.equal(console.status, 3);
  assert.equal(console.printed.length, 3);

  const csv = (await download(page, "Скачать итерации")).toString("utf8");
  assert.ok(csv.startsWith("\uFEFF"), "a byte order mark first");
  const lines = csv.slice(1).split("\n");
  assert.equal(lines.pop(), "", "every line ends");
  assert.equal(lines[0], HEADER);
  const inputs = [["10", "450", "100", "1", "60"], ["10", "450", "100", "1", "30"], ["10", "450", "-NAN", "1", "45"]];
  const rows = lines.slice(1).map((line) => line.split(";"));
  assert.deepEqual(rows.slice(0, 3), inputs.map((read, i) => [String(i + 1), ...read, ...console.printed[i]]));
  assert.deepEqual(rows[3], ["4", "10", "450", "100", "0", "45", "Деление на ноль", "", "", "", "", ""]);

  // The table on the page holds the same.
  const shown = await page.locator("#run tbody tr").evaluateAll((trs) =>
    trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
  assert.deepEqual(shown, [...rows.slice(0, 3), rows[3].slice(0, 7)]);

  // A new R1 starts a new run, and a new table.
  await calculate(page, ["20", null, "100", "1", "60"]);
  const next = (await download(page, "Скачать итерации")).toString("utf8").slice(1).split("\n");
  assert.deepEqual(next.slice(1, -1), [["1", "20", "450", "100", "1", "60",
                                        ...consoleRun(["20", "450", "100", "1", "60"]).printed[0]].join(";")]);
});

test("both CSV files start with a byte order mark, keep ';' between fields and the console's point", async () => {
  const page = await open();
  await calculate(page, ["10", "450", "100", "1.5", "60"]);
  for (const name of ["Скачать итерации", "Скачать таблицу"]) {
    const bytes = await download(page, name);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], name);
    const text = bytes.toString("utf8");
    assert.ok(!text.split("\n").slice(1).join("").includes(","), `${name}: no comma in the values`);
    assert.match(text.split("\n")[1], /^[^;]+(;[^;]*)+$/, name);
    assert.match(text, /\d\.\d{3}/, `${name}: a point in the numbers`);
  }
  assert.match(await page.locator("#sweep-title ~ .legend").last().textContent(), /UTF-8 с меткой порядка байтов/);
});
