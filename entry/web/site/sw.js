// Keeps the page playable offline: the page's own files are kept when the worker installs,
// and every file of the site fetched later (the assets, room by room) is kept as it passes.
// Kept files are answered from the cache first; the program's files are checked against the
// server when it can be reached, so a new build replaces the old one.
'use strict';
const CACHE = 'quimbletoft-1';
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

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin || url.search) return;
  const isAsset = url.pathname.includes('/assets/') && !url.pathname.endsWith('/index.txt');
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(event.request);
    if (kept && isAsset) return kept;
    try {
      const response = await fetch(event.request);
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    } catch (error) {
      if (kept) return kept;
      throw error;
    }
  }));
});
