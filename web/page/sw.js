// The page's service worker: it keeps the page's files, one version of them
// (the build writes the version below: a digest of every file), so that
// after one visit the page works without the network and never runs a new
// page with an old module.
//
// A load of the page asks the server first, so that a rebuilt page shows at
// once, but only until a deadline for the whole page: a server that does not
// answer by then, or at all, leaves the load to the kept copy, and the rest
// of that load is taken from it without asking again. A new version is kept
// whole when its worker installs, and replaces the old one only then.

const VERSION = "@VERSION@";
const PREFIX = "coilcalc-page-";
const CACHE = PREFIX + VERSION;
const FILES = [
  "./", "index.html", "style.css", "favicon.svg", "uPlot.min.css", "uPlot.min.js",
  "page.js", "core.js", "answers.js", "program.js", "phasors.js", "run.js", "steps.js", "sweep.js", "svg.js",
  "calculator.js", "calculator.wasm",
];
// How long a load of the page waits for the server, counted from the
// page's own request.
const DEADLINE_MS = 2000;

// Each page's load, by its client: when its deadline falls, and whether
// the kept copy answers it.
const loads = new Map();

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

function loadOf(event) {
  const now = Date.now();
  if (event.request.mode === "navigate") {
    for (const [client, load] of loads) {
      if (load.deadline < now - 60000) {
        loads.delete(client);
      }
    }
    const load = { deadline: now + DEADLINE_MS, fromCache: false };
    loads.set(event.resultingClientId, load);
    return load;
  }
  // A request of a page this worker did not see load has a deadline of
  // its own.
  return loads.get(event.clientId) ?? { deadline: now + DEADLINE_MS, fromCache: false };
}

async function answer(request, load) {
  const kept = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
  if (load.fromCache && kept !== undefined) {
    return kept;
  }
  const late = new AbortController();
  const timer = setTimeout(() => late.abort(), Math.max(0, load.deadline - Date.now()));
  try {
    return await fetch(request, { signal: late.signal });
  } catch (error) {
    if (kept === undefined) {
      throw error;
    }
    load.fromCache = true;
    return kept;
  } finally {
    clearTimeout(timer);
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(answer(request, loadOf(event)));
});
