// SPDX-License-Identifier: MIT
// Finishes the site build-web.sh compiled, in the steps it runs in turn:
//   make_site.mjs data SITE DATADIR   the ROM and the CP932 table, gzipped (the page inflates them;
//                                     the table first in columns of differences, data_worker.js)
//   make_site.mjs labels DIR ROOT     the help's label table labels.js from docs/labels.tsv
//   make_site.mjs pages SITE ROOT     the notice of what the site redistributes, the README
//   make_site.mjs inline SITE         early.js (with data_worker.js) written into index.html
//   make_site.mjs seal SITE           the service worker's list of the site and its version, and a
//                                     brotli and a gzip copy of each file for the server to send
// "seal" runs again on a changed site, as a deployment would.
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const WEB = path.dirname(fileURLToPath(import.meta.url));
const MAGIC = 8;  // the CP932 table's magic, before its 16-bit little-endian numbers
// What the help links to and the largest icon (for an install): kept by the service worker when
// first fetched, not at every first visit.
const LATER = ['README.md', 'notice.html', 'mikeron-512.png'];
// Files compressed already: sent as they are.
const COMPRESSED = /\.(gz|br|png)$/;

const [step, site, arg] = process.argv.slice(2);
const read = f => fs.readFileSync(f);
const write = (f, bytes) => fs.writeFileSync(path.join(site, f), bytes);

// The CP932 table's three runs of numbers (the character of each JIS code, then the characters
// and the Shift-JIS codes of the pairs) each as differences from the number before, low bytes
// then high bytes: gzip then finds the runs of codes in order that the table is made of, and
// the table goes from 49 to 26 KB. data_worker.js undoes it; the bytes between are the same size.
function cp932Columns(table) {
  const words = new Uint16Array(table.buffer.slice(table.byteOffset + MAGIC, table.byteOffset + table.length));
  const jis = 94 * 94, pairs = words[jis];
  const runs = [words.subarray(0, jis), words.filter((_, i) => i > jis && (i - jis) % 2 === 1),
                words.filter((_, i) => i > jis && (i - jis) % 2 === 0)];
  if (runs[1].length !== pairs || runs[2].length !== pairs) throw new Error('cp932.tbl: not a CP932 table');
  const out = Buffer.alloc(table.length);
  table.copy(out, 0, 0, MAGIC);
  out.writeUInt16LE(pairs, MAGIC);
  let at = MAGIC + 2;
  for (const run of runs) {
    let last = 0;
    for (let i = 0; i < run.length; i++) {
      const d = (run[i] - last) & 0xffff;
      last = run[i];
      out[at + i] = d & 0xff;
      out[at + run.length + i] = d >> 8;
    }
    at += 2 * run.length;
  }
  return out;
}

// gzip as small as it gets: Debian's zopfli where it is installed (5 % smaller than zlib's best),
// else zlib's best.
function gzipped(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'make-site-'));
  try {
    fs.writeFileSync(path.join(dir, 'data'), bytes);
    return execFileSync('zopfli', ['-c', '--i15', path.join(dir, 'data')], {maxBuffer: 1 << 26,
                                                                           stdio: ['ignore', 'pipe', 'ignore']});
  } catch (e) {
    return zlib.gzipSync(bytes, {level: 9});
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

function data(dir) {
  write('font.rom.gz', gzipped(read(path.join(dir, 'font.rom'))));
  write('cp932.columns.gz', gzipped(cp932Columns(read(path.join(dir, 'cp932.tbl')))));
}

const escapeHtml = s => s.replace(/[&<>"]/g, c => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);

function labels(root) {
  const [head, ...rows] = read(path.join(root, 'docs/labels.tsv')).toString('utf8').split('\n').filter(l => l);
  const keys = head.split('\t');
  const table = rows.map(r => Object.fromEntries(r.split('\t').map((v, i) => [keys[i], v])));
  write('labels.js', '// SPDX-License-Identifier: MIT\n// Made by make_site.mjs from docs/labels.tsv.\n' +
                     'export default ' + JSON.stringify(table) + ';\n');
}

// The Debian package a file of the machine's fonts comes from, with its version and copyright.
function debianPackage(name) {
  let version = '';
  try {
    version = execFileSync('dpkg-query', ['-W', '-f', '${Version}', name]).toString();
  } catch (e) { /* not installed through dpkg: the copyright file still says it */ }
  const copyright = read(`/usr/share/doc/${name}/copyright`).toString('utf8');
  return {name, version, copyright};
}

function notice(root) {
  const fonts = [
    {pkg: 'xfonts-shinonome', what: 'Shinonome (東雲) bitmap fonts',
     use: 'the kanji (JIS X 0208, shnmk16) and the one-byte characters (JIS X 0201, shnm8x16r) of the ROM'},
    {pkg: 'xfonts-unifont', what: 'GNU Unifont glyphs',
     use: 'the characters of the ROM that Shinonome lacks'},
  ];
  const sections = fonts.map(f => {
    const p = debianPackage(f.pkg);
    return `<section>\n<h2>${escapeHtml(f.what)}</h2>\n<p>${escapeHtml(f.use)}: the file font.rom.gz holds ` +
           `these glyphs, drawn from Debian's package <code>${p.name}</code>` +
           `${p.version ? ' ' + escapeHtml(p.version) : ''}, whose copyright file follows.</p>\n` +
           `<pre>${escapeHtml(p.copyright)}</pre>\n</section>\n`;
  });
  const gpl = read('/usr/share/common-licenses/GPL-2').toString('utf8');
  const page = read(path.join(WEB, 'notice.html')).toString('utf8')
                   .replace('<!-- FONTS -->', sections.join(''))
                   .replace('<!-- MIT -->', escapeHtml(read(path.join(root, 'LICENSE')).toString('utf8')))
                   .replace('<!-- GPL-2 -->', escapeHtml(gpl));
  write('notice.html', page);
}

function pages(root) {
  notice(root);
  fs.copyFileSync(path.join(root, 'README.md'), path.join(site, 'README.md'));
}

// early.js written into index.html, so that it runs as the page is parsed without waiting on a
// request of its own, and data_worker.js into early.js, so that the worker it starts waits on
// none either; the page's Content-Security-Policy allows the script by its hash, and no other
// script in the page.
function inline() {
  const worker = read(path.join(site, 'data_worker.js')).toString('utf8').trim();
  const early = read(path.join(site, 'early.js')).toString('utf8').trim();
  if (!/(["'])@DATA_WORKER@\1/.test(early)) throw new Error('early.js: no place for data_worker.js');
  const script = early.replace(/(["'])@DATA_WORKER@\1/, () => JSON.stringify(worker).replace(/</g, '\\u003c'));
  const hash = crypto.createHash('sha256').update(script).digest('base64');
  const tag = '<script src="early.js"></script>';
  let page = read(path.join(site, 'index.html')).toString('utf8');
  if (!page.includes(tag) || !page.includes("script-src 'self'")) throw new Error('index.html: no early.js to inline');
  page = page.replace(tag, () => '<script>' + script + '</script>')
             .replace("script-src 'self'", `script-src 'self' 'sha256-${hash}'`);
  write('index.html', page);
  fs.rmSync(path.join(site, 'early.js'));
  fs.rmSync(path.join(site, 'data_worker.js'));
}

// Every file of the site, but the compressed copies of the others and the worker itself.
function siteFiles() {
  return fs.readdirSync(site).filter(f => {
    if (f === 'sw.js' || !fs.statSync(path.join(site, f)).isFile()) return false;
    if (/\.(br|gz)$/.test(f) && fs.existsSync(path.join(site, f.replace(/\.(br|gz)$/, '')))) return false;
    return true;
  }).sort();
}

function seal() {
  for (const f of fs.readdirSync(site))
    if (/\.(br|gz)$/.test(f) && fs.existsSync(path.join(site, f.replace(/\.(br|gz)$/, ''))))
      fs.rmSync(path.join(site, f));
  const files = siteFiles();
  const hash = crypto.createHash('sha256');
  for (const f of files) hash.update(f + '\0').update(read(path.join(site, f)));
  const worker = read(path.join(WEB, 'sw.js')).toString('utf8')
                     .replace("'@VERSION@'", JSON.stringify(hash.digest('hex').slice(0, 16)))
                     .replace("['@FILES@']", JSON.stringify(files.filter(f => !LATER.includes(f))))
                     .replace("['@LATER@']", JSON.stringify(files.filter(f => LATER.includes(f))));
  write('sw.js', worker);
  for (const f of [...files, 'sw.js']) {
    if (COMPRESSED.test(f)) continue;
    const bytes = read(path.join(site, f));
    const br = zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
    const gz = zlib.gzipSync(bytes, {level: 9});
    if (br.length < bytes.length) write(f + '.br', br);
    if (gz.length < bytes.length) write(f + '.gz', gz);
  }
}

if (step === 'data') data(arg);
else if (step === 'labels') labels(arg);
else if (step === 'pages') pages(arg);
else if (step === 'inline') inline();
else if (step === 'seal') seal();
else {
  console.error('usage: make_site.mjs data SITE DATADIR | labels DIR ROOT | pages SITE ROOT | inline SITE | seal SITE');
  process.exit(2);
}
