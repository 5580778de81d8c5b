// The phasor diagram as a person sees it, for the angles and coil currents
// an engineer tries, at a desk's width and a phone's: one box and one size
// of text whatever the values, every arrow seen or marked, and no name on
// another name or on an arrowhead.

import assert from "node:assert/strict";
import { test } from "node:test";

import { calculate, usePages } from "./support.js";

const open = usePages();

const ANGLES = ["0", "30", "60", "90", "120", "180", "-30"];
const CURRENTS = ["1", "100", "0.01", "-1"];
const CASES = CURRENTS.flatMap((current) => ANGLES.map((angle) => ["10", "450", "100", current, angle]));

// What the diagram shows, in screen pixels.
const shownDiagram = (page) => page.locator("#diagram").evaluate((svg) => {
  const box = (node) => {
    const r = node.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  };
  const phasors = [...svg.querySelectorAll("g.phasor")].map((group) => {
    const line = group.querySelector("line");
    const head = group.querySelector(".head");
    const matrix = svg.getScreenCTM();
    const at = (x, y) => new DOMPoint(x, y).matrixTransform(matrix);
    let tip;
    let drawn = 0;
    if (head.tagName === "circle") {
      tip = at(head.cx.baseVal.value, head.cy.baseVal.value);
    } else {
      tip = at(head.points[0].x, head.points[0].y);
      const start = at(line.x1.baseVal.value, line.y1.baseVal.value);
      drawn = Math.hypot(tip.x - start.x, tip.y - start.y);
    }
    return { name: group.dataset.name, ring: head.tagName === "circle", tip: { x: tip.x, y: tip.y }, drawn,
             head: box(head) };
  });
  return {
    box: box(svg),
    // As rendered: the size in the drawing's units, times its scale.
    fontSizes: [...new Set([...svg.querySelectorAll("text")].map((t) =>
      (parseFloat(getComputedStyle(t).fontSize) * svg.getScreenCTM().a).toFixed(2)))],
    names: [...svg.querySelectorAll("text.name")].map((t) => ({ name: t.textContent, ...box(t) })),
    phasors,
    legend: [...document.querySelectorAll("#diagram-legend li")].map((li) => [li.dataset.name, li.textContent]),
    note: document.getElementById("diagram-note").hidden ? "" : document.getElementById("diagram-note").textContent,
  };
});

const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;

for (const width of [1100, 360]) {
  test(`at ${width} px the diagram has one size and one text size, and every arrow and name shows`, async () => {
    const page = await open({ width, height: 800 });
    const calm = await shownDiagram(page);
    const sizes = new Set();
    const fonts = new Set(calm.fontSizes);
    for (const answers of CASES) {
      await page.getByRole("button", { name: "Начать заново" }).click();
      await calculate(page, answers);
      const shown = await shownDiagram(page);
      const what = `I = ${answers[3]}, φ = ${answers[4]}`;
      sizes.add(`${shown.box.right - shown.box.left}×${shown.box.bottom - shown.box.top}`);
      shown.fontSizes.forEach((size) => fonts.add(size));

      assert.equal(shown.names.length, 6, what);
      for (const [i, a] of shown.names.entries()) {
        for (const b of shown.names.slice(i + 1)) {
          assert.ok(apart(a, b), `${a.name} on ${b.name} for ${what}`);
        }
        for (const p of shown.phasors) {
          assert.ok(apart(a, p.head), `${a.name} on the arrowhead of ${p.name} for ${what}`);
        }
        assert.ok(a.left >= shown.box.left && a.right <= shown.box.right && a.top >= shown.box.top &&
                  a.bottom <= shown.box.bottom, `${a.name} inside the box for ${what}`);
      }
      // Seen: a shaft long enough, or a ring that the legend explains; and
      // told apart: no two tips in one place.
      const legend = Object.fromEntries(shown.legend);
      for (const [i, p] of shown.phasors.entries()) {
        if (p.ring) {
          assert.match(legend[p.name], /мал для масштаба/, `${p.name} for ${what}`);
        } else {
          assert.ok(p.drawn >= 8, `${p.name} is ${p.drawn} px long for ${what}`);
        }
        for (const q of shown.phasors.slice(i + 1)) {
          const distance = Math.hypot(p.tip.x - q.tip.x, p.tip.y - q.tip.y);
          assert.ok(distance >= 4, `${p.name} and ${q.name} end in one place for ${what}`);
        }
      }
      // The coil current's direction as drawn, and, where Ia < 0, the
      // circuit's current drawn with its printed phase 180° off.
      assert.match(legend["coil-current"], /^Iк = .* А, 90° − φ = /, what);
      const reversed = (answers[3] === "-1") !== (answers[4] === "-30");
      if (reversed && answers[4] !== "0" && answers[4] !== "180") {
        assert.match(legend["total-current"], /° \+ 180°$/, what);
        assert.match(shown.note, /на 180° от напечатанной фазы/, what);
      }
    }
    assert.deepEqual([...sizes], [`${calm.box.right - calm.box.left}×${calm.box.bottom - calm.box.top}`],
                     "one size of box for every case, as before any calculation");
    assert.equal(fonts.size, 1, `one size of text: ${[...fonts]}`);
    assert.ok(Number([...fonts][0]) >= 12, `text of ${[...fonts][0]} px`);
  });
}

test("the diagram of the worked example, a scale bar for each kind, and the legend's directions", async () => {
  const page = await open();
  await calculate(page, ["10", "450", "100", "1", "60"]);
  const bars = await page.locator("#diagram .scale-bar").evaluateAll((groups) =>
    groups.map((g) => [g.dataset.kind, g.textContent]));
  assert.deepEqual(bars, [["voltage", "20 В"], ["current", "0.2 А"]]);
  await calculate(page, [null, null, null, "1", "-30"]);
  assert.equal(await page.locator('#diagram-legend li[data-name="coil-current"]').textContent(),
               "Iк = 1.000 А, 90° − φ = 120.000°");
  assert.equal(await page.locator('#diagram-legend li[data-name="total-current"]').textContent(),
               "I = 1.198 А, -65.323° + 180°");
  assert.match(await page.locator("#diagram-note").textContent(), /^Составляющая Ia отрицательна/);
});
