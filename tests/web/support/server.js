// A static file server on 127.0.0.1 for the built site, recording what was fetched and
// how many bytes went out. It behaves as common static servers do: gzip for a browser
// that takes it, and, unless told otherwise, validators (ETag, Last-Modified) that let a
// browser revalidate what its HTTP cache holds. Many servers send none: without them a
// cached file can only be used as it is or fetched again whole.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';

const gzipped = promisify(gzip);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// The level the site's gzipped size is measured at, so that a file sent once costs
// what it counts.
export const GZIP_LEVEL = 9;

// Serves `root` on an unused port; resolves to { url, fetched, bytesSent, close }.
// `fetched` lists the files the browser asked for, by path under `root`; bytesSent()
// counts every byte written to the browser so far, headers included. With
// `validators: false` no response carries an ETag or Last-Modified, and no request is
// answered 304.
export async function serveSite(root, { validators = true } = {}) {
  const fetched = new Set();
  const sockets = [];
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (!file.startsWith(normalize(root) + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body, modified;
    try {
      [body, modified] = await Promise.all([readFile(file), stat(file).then((info) => info.mtime)]);
    } catch {
      response.writeHead(404).end();
      return;
    }
    fetched.add(file.slice(normalize(root).length + 1));
    const headers = { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' };
    if (validators) {
      // From the content, not the time, so that a file rewritten within the second it
      // was first sent is told apart; weak, since the bytes sent may be gzipped.
      headers.ETag = `W/"${createHash('sha256').update(body).digest('hex').slice(0, 32)}"`;
      headers['Last-Modified'] = modified.toUTCString();
      const tags = request.headers['if-none-match']?.split(/\s*,\s*/) ?? [];
      if (tags.some((tag) => tag.replace(/^W\//, '') === headers.ETag.slice(2))) {
        response.writeHead(304, { ETag: headers.ETag }).end();
        return;
      }
    }
    if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      body = await gzipped(body, { level: GZIP_LEVEL });
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers).end(body);
  });
  server.on('connection', (socket) => sockets.push(socket));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    fetched,
    bytesSent: () => sockets.reduce((sum, socket) => sum + socket.bytesWritten, 0),
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
