// What the page gives those who read it less easily: every text, the
// drawings' included, at 4.5:1 against what it stands on, the drawings'
// text at 12 px or more on a phone, and the chart's values as a table that
// the keyboard reaches.

import assert from "node:assert/strict";
import { test } from "node:test";

import { WORKED_EXAMPLE, calculate, download, usePages } from "./support.js";

const open = usePages();

// Every shown text of the page with its colour and the colour it stands
// on: that of the nearest box with a background, the drawings' own for
// their texts. Disabled buttons are left out, as WCAG leaves them.
const textColours = (page) => page.evaluate(() => {
  const background = (node) => {
    for (let at = node; at !== null; at = at.parentElement) {
      const colour = getComputedStyle(at).backgroundColor;
      if (colour !== "rgba(0, 0, 0, 0)" && colour !== "transparent") {
        return colour;
      }
    }
    return "rgb(255, 255, 255)";
  };
  const found = [];
  for (const node of document.querySelectorAll("body *")) {
    const own = [...node.childNodes].filter((c) => c.nodeType === Node.TEXT_NODE && c.textContent.trim() !== "");
    if (own.length === 0 || !node.checkVisibility() || node.closest("button:disabled, title, style, script")) {
      continue;
    }
    const style = getComputedStyle(node);
    const inDrawing = node instanceof SVGElement;
    found.push({
      text: own.map((c) => c.textContent.trim()).join(" ").slice(0, 40),
      colour: inDrawing ? style.fill : style.color,
      background: background(inDrawing ? node.ownerSVGElement : node),
    });
  }
  return found;
});

// The contrast ratio of two "rgb(...)" colours, as WCAG 2 defines it.
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, bl] = colour.match(/[\d.]+/g).slice(0, 3).map(Number).map((c) => {
      const s = c / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

test("the contrast ratio of two colours", () => {
  assert.equal(contrast("rgb(0, 0, 0)", "rgb(255, 255, 255)"), 21);
  assert.ok(Math.abs(contrast("rgb(138, 138, 138)", "rgb(255, 255, 255)") - 3.45) < 0.01);
});

test("every text the page shows stands at 4.5:1 or more, in each of its states", async () => {
  const page = await open();
  const states = [
    ["untouched", async () => {}],
    ["the worked example", () => calculate(page, WORKED_EXAMPLE)],
    ["a fault", () => calculate(page, ["10", "0", "100", "1", "60"])],
    ["a negative Ia", () => calculate(page, ["10", "450", "100", "-1", "60"])],
    ["a hint with a comma", () => field(page).fill("1,5")],
  ];
  const field = (p) => p.locator("#current");
  for (const [state, reach] of states) {
    await reach();
    const texts = await textColours(page);
    assert.ok(texts.some((t) => t.text.startsWith("Uк") || state === "untouched" || state === "a fault"),
              `the diagram's texts are among those checked (${state})`);
    for (const { text, colour, background } of texts) {
      const ratio = contrast(colour, background);
      assert.ok(ratio >= 4.5, `"${text}" (${state}): ${colour} on ${background} is ${ratio.toFixed(2)}:1`);
    }
  }
});

test("the chart's values are a table, reached by the keyboard, as the CSV gives them", async () => {
  const page = await open();
  await calculate(page, WORKED_EXAMPLE);
  const summary = page.locator("details.sweep-table summary");
  await summary.focus();
  await page.keyboard.press("Enter");
  const rows = await page.locator("#sweep-table tbody tr").evaluateAll((trs) =>
    trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
  assert.equal(rows.length, 181);
  assert.equal(await page.locator("#sweep-table").isVisible(), true);
  const csv = (await download(page, "Скачать таблицу")).toString("utf8").split("\n").slice(1, -1).map((line) => line.split(";"));
  assert.deepEqual(rows, csv.map(([angle, voltage, phase]) => [`${angle}°`, voltage, phase]));
});

test("on a phone the drawings' texts are 12 px or more", async () => {
  const page = await open({ width: 360, height: 740 });
  await calculate(page, WORKED_EXAMPLE);
  const sizes = await page.locator("#schematic text, #diagram text").evaluateAll((texts) =>
    texts.map((t) => ({ text: t.textContent,
                        px: parseFloat(getComputedStyle(t).fontSize) * t.ownerSVGElement.getScreenCTM().a })));
  assert.ok(sizes.length > 15);
  for (const { text, px } of sizes) {
    assert.ok(px >= 12, `"${text}" at ${px.toFixed(1)} px`);
  }
});
