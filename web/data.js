// SPDX-License-Identifier: MIT
// The machine's data files (the ROM and the CP932 table), fetched while the program loads: sent
// gzipped, inflated here, the table first put back from its columns (make_site.mjs).
import {say} from './status.js';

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
  {url: 'font.rom.gz', name: 'font.rom', make: bytes => bytes},
  {url: 'cp932.columns.gz', name: 'cp932.tbl', make: cp932Table},
];

const dataFetched = Promise.all(DATA_FILES.map(f => fetch(f.url).then(async r => {
  if (!r.ok) throw new Error('cannot load ' + f.url + ' (' + r.status + ')');
  return f.make(await inflated(r));
})));

// Run before the program starts (a preRun of the runtime): the files in /data.
export function loadData() {
  addRunDependency('data');
  dataFetched.then(files => {
    FS.mkdir('/data');
    DATA_FILES.forEach((f, i) => FS.writeFile('/data/' + f.name, files[i]));
    removeRunDependency('data');
  }, err => say(err.message));
}
