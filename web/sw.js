// SPDX-License-Identifier: MIT
// The site kept in the browser, so that the page starts with no network after the first visit.
// Each version of the site (make_site.mjs writes its files and version in here) is cached when
// the worker installs (the documents the help links to when first opened); a request goes to the network first, so that a changed site is taken
// at once, and to the cache when the network fails. A new version of the site is a new worker,
// which takes over at once and drops the older caches.
'use strict';
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const LATER = ['@LATER@'];  // the documents the help links to: kept when first opened
const CACHE = 'mikeron-' + VERSION;

self.addEventListener('install', e => {
  // Asked again of the server (304 where the browser holds the file already), never taken
  // unasked from the browser's cache, so that the cache holds this version whole.
  e.waitUntil(caches.open(CACHE)
                  .then(cache => cache.addAll(FILES.map(f => new Request(f, {cache: 'no-cache'}))))
                  .then(() => self.skipWaiting()));
});

self.addEventListener('activate', e => {
  e.waitUntil(caches.keys()
                  .then(keys => Promise.all(keys.filter(k => k.startsWith('mikeron-') && k !== CACHE)
                                                .map(k => caches.delete(k))))
                  .then(() => self.clients.claim()));
});

async function fromCache(request) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(request, {ignoreSearch: true});
  if (hit) return hit;
  if (request.mode === 'navigate') return cache.match('index.html');
  return undefined;
}

self.addEventListener('fetch', e => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const later = LATER.some(f => new URL(f, self.registration.scope).href === request.url.split('?')[0]);
  e.respondWith(fetch(request).then(response => {
    if (later && response.ok) {
      const copy = response.clone();
      e.waitUntil(caches.open(CACHE).then(cache => cache.put(request, copy)));
    }
    return response;
  }, async err => {
    const hit = await fromCache(request);
    if (hit) return hit;
    throw err;
  }));
});

// For the page and its tests: the version this worker keeps.
self.addEventListener('message', e => {
  if (e.data === 'version' && e.ports[0]) e.ports[0].postMessage(VERSION);
});
