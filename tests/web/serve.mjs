// A static server for the page's checks, on this machine only: either plainly, as any static
// host serves files, or with the two headers that isolate the page from other sites' pages;
// with any other headers a path's files are to have (a site's security policy), pages of the
// checks' own beside the files, and the reports of policy violations that browsers send it.

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
};

// Where a policy of `headers` may send its reports: `report-uri /violations`.
export const violationsPath = '/violations';

// Serves the folder `root`; resolves to { url, close, violations }. `headers(path)` gives the
// headers of the answer for `path` besides the usual ones; `pages` maps a path to the text of
// an HTML page served there; `violations` holds each report posted to violationsPath, as the
// browser sent it.
export function serve(root, { isolated = false, headers: extra = () => ({}), pages = {} } = {}) {
  const violations = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (request.method === 'POST' && path === violationsPath) {
      const chunks = [];
      for await (const chunk of request) {
        chunks.push(chunk);
      }
      violations.push(Buffer.concat(chunks).toString('utf8'));
      response.writeHead(204).end();
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    const headers = { 'Cache-Control': 'no-cache', ...extra(path) };
    if (isolated) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    if (Object.hasOwn(pages, path)) {
      headers['Content-Type'] = types['.html'];
      response.writeHead(200, headers).end(pages[path]);
      return;
    }
    if (!file.startsWith(normalize(root) + sep)) {
      response.writeHead(403, headers).end();
      return;
    }
    try {
      const body = await readFile(file);
      headers['Content-Type'] = types[extname(file)] || 'application/octet-stream';
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  // A browser keeps its connections open between a page's loads. Node closes an idle one after
  // 5 s, and a request the browser sends on it in that moment is reset: on a busy machine a page's
  // report of a violation, or a frame's page, was lost so. The checks' servers keep them open.
  server.keepAliveTimeout = 0;
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://${isolated ? 'localhost' : '127.0.0.1'}:${port}/`,
        violations,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      });
    });
  });
}
