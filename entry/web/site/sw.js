// Keeps the page playable offline: the page's own files are kept when the worker installs,
// and every file of the site fetched later (the assets, room by room) is kept as it passes.
// Kept assets are answered from the cache first; the program's files are checked against
// the server when it can be reached. The cache is named after the build's assets (the name
// is filled in when the site is made), so a build with other assets installs a new worker,
// which drops the old cache and with it every old picture and sound.
'use strict';
const CACHE = 'quimbletoft-@QT_SITE_VERSION@';
const PAGE = ['./', 'index.html', 'quimbletoft.js', 'quimbletoft.wasm', 'manifest.webmanifest',
              'icons/icon-256.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key !== CACHE).map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

// From the server, kept in the cache as `key` when it answers; the kept copy when it cannot
// be reached.
async function fromServer(event, key) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(event.request);
    if (response.ok && key) event.waitUntil(cache.put(key, response.clone()));
    return response;
  } catch (error) {
    const kept = await cache.match(key || event.request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  if (event.request.mode === 'navigate' && url.pathname === new URL('./', location.href).pathname) {
    // The page itself, whatever its query (?trace=1): offline it is the kept page.
    event.respondWith(fromServer(event, url.search ? null : event.request));
    return;
  }
  if (url.search) return;
  const isAsset = url.pathname.includes('/assets/') && !url.pathname.endsWith('/index.txt');
  event.respondWith((async () => {
    if (isAsset) {
      const kept = await caches.match(event.request, { cacheName: CACHE });
      if (kept) return kept;
    }
    return fromServer(event, event.request);
  })());
});
