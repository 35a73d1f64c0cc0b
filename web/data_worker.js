// SPDX-License-Identifier: MIT
// The machine's data files (the ROM, then the CP932 table), fetched and inflated on a thread of
// their own while the page loads: early.js starts this worker (written into it when the site is
// built, so that the worker costs no request of its own) and tells it the page's address. Sent
// gzipped, inflated here, the table first put back from its columns (make_site.mjs). Posts
// {files} (their buffers handed over) or {error}.
'use strict';
const MAGIC = 8;  // the CP932 table's magic, before its 16-bit numbers

// The bytes a gzip file holds. A host that sent it with "Content-Encoding: gzip" had the browser
// inflate it already, so only bytes that are gzip still are inflated.
async function inflated(response) {
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The CP932 table from its three runs of differences, low bytes then high bytes.
function cp932Table(columns) {
  const table = new Uint8Array(columns.length);
  table.set(columns.subarray(0, MAGIC));
  const pairs = columns[MAGIC] | columns[MAGIC + 1] << 8, jis = 94 * 94;
  const words = new Uint16Array((columns.length - MAGIC) / 2);
  words[jis] = pairs;
  const place = [i => i, i => jis + 1 + 2 * i, i => jis + 2 + 2 * i];
  let at = MAGIC + 2;
  [jis, pairs, pairs].forEach((n, run) => {
    let last = 0;
    for (let i = 0; i < n; i++) {
      last = (last + (columns[at + i] | columns[at + n + i] << 8)) & 0xffff;
      words[place[run](i)] = last;
    }
    at += 2 * n;
  });
  for (let i = 0; i < words.length; i++) {
    table[MAGIC + 2 * i] = words[i] & 0xff;
    table[MAGIC + 2 * i + 1] = words[i] >> 8;
  }
  return table;
}

const DATA_FILES = [
  {url: 'font.rom.gz', make: bytes => bytes},
  {url: 'cp932.columns.gz', make: cp932Table},
];

onmessage = e => {
  const base = e.data.base;
  Promise.all(DATA_FILES.map(f => fetch(new URL(f.url, base)).then(async r => {
    if (!r.ok) throw new Error('cannot load ' + f.url + ' (' + r.status + ')');
    return f.make(await inflated(r));
  }))).then(files => postMessage({files}, files.map(f => f.buffer)),
            err => postMessage({error: err && err.message || String(err)}));
};
