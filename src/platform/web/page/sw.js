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

const hex = (bytes) => Array.from(new Uint8Array(bytes), (byte) => byte.toString(16).padStart(2, '0')).join('');
const sha256 = async (bytes) => hex(await crypto.subtle.digest('SHA-256', bytes));

const fetchAll = (cache) => Promise.all(FILES.map(async (file) => {
  const response = await fetch(file, { cache });
  if (!response.ok) throw new TypeError(`${file}: ${response.status}`);
  return response;
}));

// The build's name is the digest of its files' digests (write_service_worker.cmake).
async function isThisBuild(responses) {
  const digests = await Promise.all(responses.map(async (response) => sha256(await response.clone().arrayBuffer())));
  const lines = FILES.map((file, k) => `${file} ${digests[k]}\n`).join('');
  return (await sha256(new TextEncoder().encode(lines))).slice(0, 16) === BUILD;
}

self.addEventListener('install', (event) => {
  // On a first visit the HTTP cache holds what the page has just fetched, and a server
  // that sends no validators would send all of it again to a fetch past that cache:
  // what the cache holds is taken, stale or not, when it is this build. Otherwise (a
  // new build, whose files the cache holds in their old state) everything is fetched
  // past the HTTP cache, so that an old file never lands in a new build's cache.
  event.waitUntil((async () => {
    let responses = await fetchAll('force-cache').catch(() => null);
    if (!responses || !(await isThisBuild(responses))) responses = await fetchAll('no-cache');
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map((file, k) => cache.put(file, responses[k])));
    // The folder is served as its index.html.
    await cache.put('./', await cache.match('index.html'));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const old = (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== CACHE);
    await Promise.all(old.map((name) => caches.delete(name)));
    // On a first visit the page waits for this worker to load its scripts through it
    // (index.html). A page of an older build is never taken over: it has all it needs.
    if (old.length === 0) await self.clients.claim();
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
