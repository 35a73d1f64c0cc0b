// SPDX-License-Identifier: MIT
// The built site served on 127.0.0.1 at a free port, for the tests and the figures.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const MIME = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
              '.wasm': 'application/wasm'};

// Resolves to {base, close}: the site's address and the server's end.
export async function serveSite(site) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': MIME[path.extname(file)] || 'application/octet-stream'});
    res.end(fs.readFileSync(file));
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  return {base: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}
