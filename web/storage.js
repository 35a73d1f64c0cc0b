// SPDX-License-Identifier: MIT
// The browser's storage: drive A: and the character generator's state, kept in IndexedDB and
// worked on in memory (/store), one tab at a time.
//
// A tab reads the storage only once it holds the lock, so it starts on what the last tab left.
// Every change of a file is written back at the next pause of the program in one transaction:
// the files whose time changed are put, and only the files this tab read or wrote and no longer
// has are deleted, so a write never removes what the tab never saw. A write that fails (the
// browser refuses it, or it takes longer than WRITE_LIMIT_MS) leaves the store as it was: the
// page says what was not kept, and the next change writes it all again. The layout is the
// runtime's IDBFS one (early.js opens it).
import {web} from './machine.js';
import {shownName} from './names.js';
import {whenPanelShown} from './panel.js';
import {say, sayKept, saying} from './status.js';

export const STORE = '/store';
export const DRIVE = STORE + '/A';
const FILES = globalThis.mikeronEarly.files;
const WRITE_LIMIT_MS = 10000;

let db = null;           // the open database while this tab keeps its work there
let lost = '';           // why the work stays in memory only (the storage went away, or never came)
let persistAsked = false;
let persistRefused = false;
let notKept = '';        // what the last write left out, and why
const seen = new Map();  // path in the store: its time (ms) as this tab last read or wrote it

const written = [];      // called after each write to the storage
export function onWritten(fn) { written.push(fn); }

let started;
export const storageReady = new Promise(resolve => { started = resolve; });

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

// Every path under /store in memory: its time (ms) and mode.
function localFiles() {
  const out = new Map(), check = [STORE];
  while (check.length) {
    const dir = check.pop();
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name, st = FS.stat(path);
      out.set(path, {time: st.mtime.getTime(), mode: st.mode});
      if (FS.isDir(st.mode)) check.push(path);
    }
  }
  return out;
}

async function load() {
  const tx = db.transaction([FILES], 'readonly'), store = tx.objectStore(FILES);
  const [paths, entries] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
  const order = paths.map((p, i) => [p, entries[i]]).sort((a, b) => a[0] < b[0] ? -1 : 1);
  for (const [path, e] of order) {
    if (FS.isDir(e.mode)) FS.mkdirTree(path, e.mode);
    else FS.writeFile(path, e.contents, {canOwn: true});
    FS.chmod(path, e.mode);
    const t = e.timestamp.getTime();
    FS.utime(path, t, t);
    seen.set(path, t);
  }
}

// The keeping line: the storage gone comes first, then a write refused, then lasting storage.
function showKept() {
  if (lost)
    sayKept(lost + ' Your work stays in this page until it closes, and nothing more is kept: ' +
            'download what is in A: now (save your characters to a .FNT first with FILE, 書込).',
            {label: 'Download all of A:', run: downloadAll});
  else if (notKept)
    sayKept(notKept);
  else if (persistRefused)
    sayKept('The browser keeps this page\'s storage only while it has room to spare (it did not ' +
            'grant lasting storage), and a private window keeps nothing once it closes: download ' +
            'the files you want to keep.');
  else
    sayKept('');
}

function storeLost() {
  if (lost) return;
  lost = 'The browser\'s storage for this page was cleared.';
  db = null;
  showKept();
}

function downloadAll() {
  for (const a of document.querySelectorAll('#files a[download]')) a.click();
}

// What a write left out, for the user: a file of A: by its name, the state as what it holds.
function shownPath(path) {
  if (path === STORE + '/cg-state') return 'the registered characters';
  if (path.startsWith(DRIVE + '/')) return 'A:' + shownName(path.slice(DRIVE.length + 1));
  return null;
}

async function askPersist() {
  if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
  persistAsked = true;
  let granted = false;
  try { granted = await navigator.storage.persist(); } catch (e) { /* taken as refused */ }
  persistRefused = !granted;
  showKept();
}

async function push() {
  if (!db) return;
  const local = localFiles();
  const put = [...local].filter(([p, e]) => seen.get(p) !== e.time);
  const gone = [...seen.keys()].filter(p => !local.has(p));
  if (!put.length && !gone.length) return;
  let failure;
  try {
    const tx = db.transaction([FILES], 'readwrite'), store = tx.objectStore(FILES);
    for (const [path, e] of put) {
      const entry = {timestamp: new Date(e.time), mode: e.mode};
      if (!FS.isDir(e.mode)) entry.contents = FS.readFile(path);
      store.put(entry, path);
    }
    for (const path of gone) store.delete(path);
    failure = await new Promise(resolve => {
      const timer = setTimeout(() => {
        try { tx.abort(); } catch (e) { /* it ended meanwhile */ }
        resolve(new Error('the browser did not finish the write in ' + WRITE_LIMIT_MS / 1000 + ' s'));
      }, WRITE_LIMIT_MS);
      tx.oncomplete = () => { clearTimeout(timer); resolve(null); };
      tx.onabort = () => { clearTimeout(timer); resolve(tx.error || new Error('the write was cut off')); };
    });
  } catch (e) {
    failure = e;
  }
  if (lost) return;
  if (failure) {
    const what = [...put.map(([p]) => p), ...gone].map(shownPath).filter(s => s);
    const full = failure.name === 'QuotaExceededError';
    notKept = 'Not kept in the browser: ' + (what.length ? what.join(', ') : 'the last change') + ' (' +
            (full ? 'the browser\'s storage for this page is full' : failure.message || failure.name) +
            '). Delete files of A: you have downloaded, or give this site more room in the ' +
            'browser\'s settings; the next change is written again with all that is not kept.';
    showKept();
    return;
  }
  for (const [path, e] of put) seen.set(path, e.time);
  for (const path of gone) seen.delete(path);
  notKept = '';
  showKept();
  // Lasting storage is asked for at the first save of the user's work: A: or the characters.
  if (put.some(([p]) => shownPath(p))) askPersist();
}

export function sync() {
  web.fsDirty = false;
  web.writes++;
  web.syncing = web.syncing.then(push).then(() => { for (const fn of written) fn(); })
    .finally(() => { web.writes--; });
  return web.syncing;
}

// Asked for in early.js as the page began, while the runtime was still on its way: the lock,
// and the database opened.
const early = globalThis.mikeronEarly;
const opened = early.opened.then(d => {
  d.onclose = storeLost;  // the browser cleared the site's data
  d.onversionchange = () => {
    d.close();
    storeLost();
  };
  return d;
});
opened.catch(() => {});  // told when the storage is read
// The waiting line goes when the lock comes, and only it: a reason the program cannot start,
// said meanwhile, stays.
const WAITING = 'mikeron is already open in another tab or window of this browser; ' +
                'this page starts when that one closes.';
const locked = early.locked.then(() => {
  if (saying() === WAITING) say('');
});
if (navigator.locks)
  navigator.locks.query().then(state => {
    if (!early.granted && !saying() && state.held.some(l => l.name === 'mikeron')) say(WAITING);
  });

async function start() {
  await locked;
  try {
    db = await opened;
    if (lost) db = null;  // cleared already
    else await load();
  } catch (e) {
    db = null;
    lost = 'Cannot read the browser\'s storage (' + (e && e.message || e) + ').';
    showKept();
  }
  try { FS.mkdir(DRIVE); } catch (e) { /* kept from an earlier visit */ }
  for (const f of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate', 'utime']) {
    const real = FS[f];
    FS[f] = function () {
      web.fsDirty = true;
      return real.apply(this, arguments);
    };
  }
  // The panel's lists once it is shown: the program need not wait for them.
  whenPanelShown(() => { for (const fn of written) fn(); });
  started();
}

// Run before the program starts (a preRun of the runtime): the program waits for the lock and
// the storage read under it. A second tab waits, and starts when the first one closes.
export function openStorage() {
  addRunDependency('store');
  FS.mkdir(STORE);
  start().then(() => removeRunDependency('store'));
}
