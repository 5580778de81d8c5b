// The page before and between calculations: calm when untouched, Enter's
// walk through the fields, where the focus goes after a fault, what
// "Начать заново" clears, and the results brought into view on a phone.

import assert from "node:assert/strict";
import { test } from "node:test";

import { WORKED_EXAMPLE, WORKED_RESULTS, calculate, field, resultLines, usePages } from "./support.js";

const open = usePages();

const SAVE_BUTTONS = ["Сохранить ответы", "Сохранить протокол", "Скачать таблицу", "Скачать итерации"];

// Every text the page shows in its red (#b8312f) but the colour key of
// the currents, and every hint and message.
const alarms = (page) => page.evaluate(() => {
  const red = [...document.querySelectorAll("main *")].filter((node) => node.checkVisibility() &&
    !node.classList.contains("current") &&
    [...node.childNodes].some((child) => child.nodeType === Node.TEXT_NODE && child.textContent.trim() !== "") &&
    getComputedStyle(node).color === "rgb(184, 49, 47)");
  const said = [...document.querySelectorAll(".hint, .notice, .status, #fault, #diagram-note")]
    .filter((node) => node.checkVisibility() && node.textContent.trim() !== "");
  return [...red, ...said].map((node) => `${node.id || node.className}: ${node.textContent.trim()}`);
});

const disabled = (page, name) => page.getByRole("button", { name }).isDisabled();
const focused = (page) => page.evaluate(() => document.activeElement.id);

test("the untouched page shows no fault, no hint and no save button to press", async () => {
  const page = await open();
  await page.waitForFunction(() => document.getElementById("schematic").childElementCount > 0);
  assert.deepEqual(await alarms(page), []);
  for (const name of SAVE_BUTTONS) {
    assert.equal(await disabled(page, name), true, name);
  }
  assert.equal(await page.locator("#diagram").getAttribute("aria-label"), "Векторная диаграмма: появится после расчёта.");

  // Typing in a field gives its hint alone; a calculation, every hint and
  // something to save.
  await field(page, 0).fill("10");
  assert.deepEqual((await alarms(page)).map((said) => said.split(":")[0]), ["r1-hint"]);
  await calculate(page, WORKED_EXAMPLE);
  for (const name of SAVE_BUTTONS) {
    assert.equal(await disabled(page, name), false, name);
  }
  await page.getByRole("button", { name: "Начать заново" }).click();
  assert.deepEqual(await alarms(page), []);
  for (const name of SAVE_BUTTONS) {
    assert.equal(await disabled(page, name), true, name);
  }
});

test("Enter moves on to the next empty field and computes when all five are answered, or in the last", async () => {
  const page = await open();
  await field(page, 0).click();
  await page.keyboard.type("10");
  await page.keyboard.press("Enter");
  assert.equal(await focused(page), "r2");
  await page.keyboard.type("450");
  await page.keyboard.press("Enter");
  assert.equal(await focused(page), "voltage");
  // Back in a field answered before, Enter goes to the first empty one
  // after it, round to the start.
  await field(page, 4).fill("60");
  await field(page, 1).press("Enter");
  assert.equal(await focused(page), "voltage");
  await page.keyboard.type("100");
  await page.keyboard.press("Enter");
  assert.equal(await focused(page), "current");
  assert.equal(await page.evaluate(() => document.body.dataset.calculations ?? "0"), "0", "nothing computed yet");
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.calculations === "1");
  assert.deepEqual(await resultLines(page), WORKED_RESULTS);

  // In the last field Enter computes with whatever stands in the others.
  await page.getByRole("button", { name: "Начать заново" }).click();
  await field(page, 4).fill("60");
  await field(page, 4).press("Enter");
  await page.waitForFunction(() => document.body.dataset.calculations === "2");
  assert.ok((await page.locator("#fault").textContent()).length > 0, "empty answers are read as 0");
});

test("after a fault the focus is in the first answer to change, and a new start clears every message", async () => {
  const page = await open(undefined, { permissions: ["clipboard-read", "clipboard-write"] });
  const cases = [
    { answers: ["10", "0", "100", "1", "60"], first: "r2" },
    { answers: ["0", "450", "100", "1", "60"], first: "r1" },
    { answers: ["10", "450", "100", "1", "2e4932"], first: "angle" },
  ];
  for (const { answers, first } of cases) {
    await page.getByRole("button", { name: "Начать заново" }).click();
    await calculate(page, answers, { key: true });
    assert.equal(await focused(page), first, `after ${answers}`);
    const marked = await page.locator("input[aria-invalid=true]").evaluateAll((inputs) => inputs.map((i) => i.id));
    assert.ok(marked.includes(first), `${first} is marked for ${answers}`);
  }
  await page.getByRole("button", { name: "Скопировать ссылку" }).click();
  await page.locator("#link-status", { hasText: "Ссылка скопирована." }).waitFor();
  await page.getByRole("button", { name: "Начать заново" }).click();
  assert.deepEqual(await alarms(page), []);
  assert.equal(await page.locator("input[aria-invalid=true]").count(), 0);
});

// Whether the whole of the element is on the screen.
const inView = (page, selector) => page.locator(selector).evaluate((node) => {
  const r = node.getBoundingClientRect();
  return r.top >= 0 && r.bottom <= innerHeight;
});
const cameIntoView = (page, selector) => page.waitForFunction((id) => {
  const r = document.querySelector(id).getBoundingClientRect();
  return r.top >= 0 && r.bottom <= innerHeight;
}, selector);

for (const reducedMotion of ["no-preference", "reduce"]) {
  test(`on a phone the results come into view after computing (motion: ${reducedMotion})`, async () => {
    const page = await open({ width: 360, height: 740 }, { reducedMotion });
    assert.equal(await inView(page, "#results-title"), false, "below the screen before");
    await calculate(page, WORKED_EXAMPLE);
    if (reducedMotion === "reduce") {
      // At once: in view when the calculation is done.
      assert.equal(await inView(page, "#results"), true);
    }
    await cameIntoView(page, "#results");
    await page.evaluate(() => scrollTo(0, 0));
    await calculate(page, ["10", "0", "100", "1", "60"]);
    // The heading, and the explanation of the fault below it.
    await cameIntoView(page, "#fault .kind");
    assert.equal(await inView(page, "#results-title"), true);
  });
}

test("on a phone the labels wrap between words, each unit with its word", async () => {
  const page = await open({ width: 360, height: 740 });
  for (const i of WORKED_EXAMPLE.keys()) {
    const lines = await field(page, i).evaluate((input) => {
      const label = input.labels[0];
      const range = document.createRange();
      // The line each word of the label stands on.
      const walker = document.createTreeWalker(label, NodeFilter.SHOW_TEXT);
      const words = [];
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        for (const match of node.textContent.matchAll(/\S+/g)) {
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const rects = range.getClientRects();
          words.push({ word: match[0], lines: new Set([...rects].map((r) => Math.round(r.top))).size,
                       top: Math.round(rects[0].top) });
        }
      }
      return words;
    });
    for (const { word, lines: count } of lines) {
      assert.equal(count, 1, `"${word}" is broken across lines`);
    }
    // The unit stands on the line of the word before it.
    const [before, unit] = lines.slice(-2);
    assert.equal(unit.top, before.top, `"${before.word} ${unit.word}" are on one line`);
  }
});
