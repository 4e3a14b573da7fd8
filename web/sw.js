// Keeps the whole site for offline play: on its first visit every file of this build
// goes into a cache named by the build, and from then on the site is served from there,
// network or none. A new build comes with a new copy of this file (its build and its
// list below change), which fills a cache of its own beside the old one; it takes over
// when the page says it has all it needs of the old build (page.js), and then drops the
// old caches. Paths are relative to this file, so the site works in any folder.
const BUILD = '@BUILD@';
const FILES = [@FILES@];

// Caches are shared by every site of an origin: the name tells this site's apart.
const PREFIX = `tictactoe ${self.registration.scope} `;
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  // Past any HTTP cache, so that an old file never lands in a new build's cache.
  const requests = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const old = (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== CACHE);
    await Promise.all(old.map((name) => caches.delete(name)));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
