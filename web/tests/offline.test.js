// The page without its server: from its service worker's copy behind a
// server that accepts and never answers, a rebuilt page when the server
// answers, one version of the files kept, and what the first visit costs.

import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { WORKED_RESULTS, calculationsBeyond, pageDirectory, resultLines, usePages } from "./support.js";

const open = usePages();
const LINK = "#r1=10&r2=450&u=100&i=1&f=60";
// The first visit's budget: every body the server sends, the service
// worker's own fetches included, each file once.
const FIRST_LOAD_BUDGET = 360000;
// Far beyond the worker's deadline, and far short of never.
const GENEROUS = 20000;

const ready = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  return navigator.serviceWorker.controller !== null;
});

test("behind a server that never answers, the kept page appears and computes", async () => {
  const page = await open(undefined, undefined, LINK);
  await calculationsBeyond(page, 0);
  await ready(page);
  open.site().hang = true;
  await page.reload({ timeout: GENEROUS });
  await page.waitForFunction(() => Number(document.body.dataset.calculations ?? 0) > 0, null, { timeout: GENEROUS });
  assert.deepEqual(await resultLines(page), WORKED_RESULTS);
  open.site().hang = false;
});

test("a rebuilt page shows on the next load, and its worker keeps one version", async () => {
  const page = await open();
  await ready(page);
  const worker = readFileSync(join(pageDirectory, "sw.js"), "utf8");
  const version = worker.match(/const VERSION ?= ?"(\w+)"/)[1];
  const cached = () => page.evaluate(() => caches.keys());
  assert.deepEqual(await cached(), [`coilcalc-page-${version}`]);

  // The kept files are the built ones, byte for byte.
  const kept = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    const files = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
      files[new URL(request.url).pathname] = [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
    }
    return files;
  });
  assert.ok(Object.keys(kept).length > 10, "the page's files are kept");
  for (const [path, digest] of Object.entries(kept)) {
    const built = readFileSync(join(pageDirectory, path === "/" ? "index.html" : path));
    assert.equal(digest, createHash("sha256").update(built).digest("hex"), path);
  }

  const index = readFileSync(join(pageDirectory, "index.html"), "utf8");
  open.site().rebuilt.set("/index.html", Buffer.from(index.replace("<h1>Цепь:", "<h1>Новая сборка. Цепь:")));
  open.site().rebuilt.set("/", open.site().rebuilt.get("/index.html"));
  open.site().rebuilt.set("/sw.js", Buffer.from(worker.replace(version, "0123456789abcdef")));
  await page.reload();
  assert.match(await page.locator("h1").textContent(), /^Новая сборка/);
  // The new worker takes over with the new version alone.
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length === 1 && names[0] === "coilcalc-page-0123456789abcdef";
  }, null, { timeout: GENEROUS });
});

test("the first visit moves fewer than 360,000 bytes", async () => {
  const page = await open();
  await ready(page);
  const sent = open.site().sent;
  for (const file of ["/index.html", "/calculator.wasm", "/calculator.js", "/uPlot.min.js", "/sw.js"]) {
    assert.ok(sent.has(file), `${file} was sent`);
  }
  const total = [...sent.values()].reduce((sum, size) => sum + size, 0);
  assert.ok(total < FIRST_LOAD_BUDGET, `${total} bytes: ${JSON.stringify(Object.fromEntries(sent))}`);
});
