// What the browser tests share: a static file server for the built page, the
// system's Chromium driven by playwright-core, and the console program to
// compare the page with.

import { spawnSync } from "node:child_process";
import { accessSync, constants, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { delimiter, dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import assert from "node:assert/strict";
import { after, afterEach, before } from "node:test";

import { chromium } from "playwright-core";

const repository = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");

// The built page and the console program, by default those of the README's
// builds; COILCALC_PAGE and COILCALC_BINARY name others.
export const pageDirectory = resolve(process.env.COILCALC_PAGE ?? join(repository, "build-web", "page"));
export const consoleBinary = resolve(process.env.COILCALC_BINARY ?? join(repository, "build", "coilcalc"));
export const screenshotDirectory = dirname(pageDirectory);

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
};

// Serves the page's folder on 127.0.0.1, as any static file server would.
// What it served is in `sent` (each file's path and the size of its last
// body);
// `hang` makes it accept and never answer, and `rebuilt` gives other bodies
// for some paths, as a new build of the page would.
export async function servePage() {
  const site = { sent: new Map(), hang: false, rebuilt: new Map() };
  const server = createServer((request, response) => {
    if (site.hang) {
      return;
    }
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = normalize(join(pageDirectory, path === "/" ? "index.html" : path));
    let body;
    try {
      if (!file.startsWith(pageDirectory) || !statSync(file).isFile()) {
        throw new Error("not a file of the page");
      }
      body = site.rebuilt.get(path) ?? readFileSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    site.sent.set(path === "/" ? "/index.html" : path, body.length);
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" }).end(body);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  site.server = server;
  site.url = `http://127.0.0.1:${server.address().port}/`;
  return site;
}

// Chromium from CHROMIUM, or the first of its usual names on PATH.
function findChromium() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    for (const folder of (process.env.PATH ?? "").split(delimiter)) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no Chromium found: install it, or name it in CHROMIUM");
}

// Headless, in a profile of its own, and without the background traffic of
// a browser: the page must make no request beyond its own server.
export function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

// Opens the page and records everything it should never do: a message on
// the console's error level, an uncaught exception, a failed request or one
// that left the page's own server.
export async function openPage(browser, url, viewport = { width: 1100, height: 900 }, options = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, ...options });
  const page = await context.newPage();
  const problems = [];
  const origin = new URL(url).origin;
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("request", (request) => {
    if (!request.url().startsWith(origin) && !request.url().startsWith("blob:")) {
      problems.push(`request to another host: ${request.url()}`);
    }
  });
  page.on("requestfailed", (request) => problems.push(`failed request: ${request.url()}`));
  page.on("response", (response) => {
    if (response.status() >= 400) {
      problems.push(`${response.status()} for ${response.url()}`);
    }
  });
  await page.goto(url);
  return { context, page, problems };
}

export const PROMPTS = [
  "Пожалуйста введите сопртивление R1 ,Ом  ",
  "Пожалуйста введите сопротивление R2, Ом ",
  "Пожалуйста введите напряжение на катушке, В  ",
  "Пожалуйста введите ток в катушке, A  ",
  "Пожалуйста введите угол между током и напряжением, град  ",
];
export const CONTINUE_PROMPT = "Если надо продолжить итерации, то наберите цифру 1  ";
export const WORKED_EXAMPLE = ["10", "450", "100", "1", "60"];
export const WORKED_RESULTS = [
  "Напряжение на входе цепи = 107.571 В,  фаза его = 85.382 град",
  "Напряжение на R1 = 11.277 В, фаза его = 39.826 град, ток =  1.128 А",
  "Ток через R2 =  0.222 А, c фазой 90 град",
];

// The field of the i-th answer, found by its label, the prompt.
export const field = (page, i) => page.getByLabel(PROMPTS[i].trim(), { exact: true });

// How many calculations the page has finished.
const calculationsDone = async (page) => Number((await page.locator("body").getAttribute("data-calculations")) ?? 0);

// Waits until the page has finished more than `count` calculations.
export const calculationsBeyond = (page, count) =>
  page.waitForFunction((n) => Number(document.body.dataset.calculations ?? 0) > n, count);

// Fills the fields whose answers are given (null leaves one as it is) and
// asks for the calculation, waiting until the page has shown it.
export async function calculate(page, answers, { typed = false, key = false } = {}) {
  const before = await calculationsDone(page);
  for (const [i, answer] of answers.entries()) {
    if (answer === null) {
      continue;
    }
    await field(page, i).fill("");
    if (typed) {
      await field(page, i).pressSequentially(answer);
    } else {
      await field(page, i).fill(answer);
    }
  }
  if (key) {
    await field(page, 4).press("Enter");
  } else {
    await page.getByRole("button", { name: "Рассчитать" }).click();
  }
  await calculationsBeyond(page, before);
}

// The file the button downloads, as bytes.
export async function download(page, buttonName) {
  const [file] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: buttonName }).click(),
  ]);
  return readFileSync(await file.path());
}

export const resultLines = async (page) => {
  const text = await page.locator("#results").textContent();
  return text === "" ? [] : text.split("\n");
};

// The result lines of a session run through the console program.
export const consoleResults = (answers) =>
  runConsole(answersFile(answers)).stdout.split(PROMPTS[4]).pop().split("\n").slice(0, 3);

// The console program run with these bytes on standard input: its standard
// output and error as text, and its exit status.
export function runConsole(input) {
  const done = spawnSync(consoleBinary, [], { input });
  if (done.error) {
    throw done.error;
  }
  const cp866 = new TextDecoder("ibm866");
  return { stdout: cp866.decode(done.stdout), stderr: cp866.decode(done.stderr), status: done.status };
}

// The screen of a session typed at the console program on a pseudo-terminal
// (script(1) holds it), in a UTF-8 locale: its standard input, output and
// error are the terminal, so it writes its notices and explanations there
// too. Lines end in LF.
export function runConsoleOnTerminal(answers) {
  const quoted = `'${consoleBinary.replaceAll("'", "'\\''")}'`;
  const input = answers.map((answer) => answer + "\r").join("");
  const done = spawnSync("script", ["-qec", quoted, "/dev/null"], {
    input, env: { ...process.env, LANG: "C.UTF-8", LC_ALL: "C.UTF-8", TERM: "dumb" },
  });
  if (done.error) {
    throw done.error;
  }
  return { screen: done.stdout.toString("utf8").replaceAll("\r", ""), status: done.status };
}

// The answers as a file of lines, as the console reads them: code page 866.
export const answersFile = (answers) => Buffer.from(encode866(answers.map((answer) => answer + "\n").join("")));

// Text as code page 866 bytes (the letters of the answers tested: ASCII and
// the Russian alphabet).
export function encode866(text) {
  const cp866 = new TextDecoder("ibm866");
  const table = new Map();
  for (let byte = 0; byte < 256; ++byte) {
    table.set(cp866.decode(new Uint8Array([byte])), byte);
  }
  return Uint8Array.from(Array.from(text, (c) => table.get(c) ?? 0x3f));
}

// One browser and one page server for a test file, and a fresh context for
// every test, closed after it with a check that the page made no error,
// warning or foreign request. Returns open(viewport, options, address),
// which opens the page (at the address's part after the server's, such as
// a "#r1=..." link) and gives it.
export function usePages() {
  let site;
  let browser;
  let opened;
  before(async () => {
    site = await servePage();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    site?.server.closeAllConnections();
    site?.server.close();
  });
  afterEach(async () => {
    if (opened !== undefined) {
      const { context, problems } = opened;
      opened = undefined;
      await context.close();
      assert.deepEqual(problems, [], "the page must make no error, warning or foreign request");
    }
  });
  const open = async (viewport, options, address = "") => {
    site.sent.clear();
    site.hang = false;
    site.rebuilt.clear();
    opened = await openPage(browser, site.url + address, viewport, options);
    return opened.page;
  };
  // The server of the pages, for the tests of what it sent and of a server
  // that never answers.
  open.site = () => site;
  return open;
}
