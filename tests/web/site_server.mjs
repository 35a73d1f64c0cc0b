// SPDX-License-Identifier: MIT
// The built site served on 127.0.0.1 by scripts/serve-web.sh (the server people run), for the
// tests and the figures: at a free port, or at a given one to start again where it was.
import {spawn} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const SERVE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../scripts/serve-web.sh');

// Resolves to {base, port, log, close}: the site's address, the server's request lines
// ({method, path, status, bytes, encoding}, as it prints them) and its end (a promise).
export async function serveSite(site, port = 0) {
  const child = spawn(SERVE, [String(port)], {env: {...process.env, MIKERON_SITE: site},
                                              stdio: ['ignore', 'pipe', 'pipe']});
  const log = [];
  let rest = '';
  child.stderr.on('data', chunk => {
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const m = line.match(/^(\S+) (\S+) (\d+) (\d+) (\S+)$/);
      if (m) log.push({method: m[1], path: m[2], status: Number(m[3]), bytes: Number(m[4]),
                       encoding: m[5] === '-' ? null : m[5]});
      else process.stderr.write(line + '\n');
    }
  });
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', chunk => {
      out += chunk;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', code => reject(new Error('serve-web.sh ended with status ' + code)));
  });
  const ended = new Promise(r => child.on('exit', r));
  return {
    base, port: Number(new URL(base).port), log,
    close: () => {
      child.kill('SIGTERM');
      return ended;
    },
  };
}
