// Keeps the web edition's whole folder, so that after one visit over
// HTTP(S) the page starts and runs with the network gone. Each build of
// the folder has a cache of its own, named by the release's version and
// the folder's digest: a new folder is fetched whole on the next visit
// and takes over from the one kept, which is then dropped, never mixed
// with it. cmake/web_site.cmake fills in the names below.
'use strict';

const kCachePrefix = 'loomledger ' + self.registration.scope + ' ';
const kCache = kCachePrefix + '@LOOMLEDGER_CACHE_VERSION@';
const kFiles = ['./', @LOOMLEDGER_CACHED_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil((async function () {
    const cache = await caches.open(kCache);
    // Past the browser's own cache, which may still hold the old folder.
    await cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', function (event) {
  event.waitUntil((async function () {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith((async function () {
    const cache = await caches.open(kCache);
    const kept = await cache.match(event.request, { ignoreSearch: true }) ||
      (event.request.mode === 'navigate' && await cache.match('./'));
    return kept || fetch(event.request);
  })());
});
