// The page's service worker: it keeps the page's own files, so that after
// one visit the page works without the network. Each request goes to the
// network first, so that a rebuilt page is seen at once, and the copy it
// gives replaces the kept one; without the network the kept copy answers.

const CACHE = "coilcalc-page";
const FILES = [
  "./", "index.html", "style.css", "favicon.svg", "uPlot.min.css", "uPlot.esm.js",
  "page.js", "core.js", "answers.js", "program.js", "phasors.js", "steps.js", "sweep.js", "svg.js",
  "calculator.js", "calculator.wasm",
];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) {
        await cache.put(request, response.clone());
      }
      return response;
    } catch (error) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept === undefined) {
        throw error;
      }
      return kept;
    }
  })());
});
