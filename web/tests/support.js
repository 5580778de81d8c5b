// What the browser tests share: a static file server for the built page, the
// system's Chromium driven by playwright-core, and the console program to
// compare the page with.

import { spawnSync } from "node:child_process";
import { accessSync, constants, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { delimiter, dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";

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
export async function servePage() {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = normalize(join(pageDirectory, path === "/" ? "index.html" : path));
    let body;
    try {
      if (!file.startsWith(pageDirectory) || !statSync(file).isFile()) {
        throw new Error("not a file of the page");
      }
      body = readFileSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" }).end(body);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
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
export async function openPage(browser, url, viewport = { width: 1100, height: 900 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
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

// The answers as a file of lines, as the console reads them.
export const answersFile = (answers) => answers.map((answer) => answer + "\n").join("");
