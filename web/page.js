// SPDX-License-Identifier: MIT
// The page around the program (runs inside mikeron.js, before the program): the canvas, the
// page's input queued for the machine's polls, the bell, drive A: and the state in IndexedDB,
// and the file panel.
'use strict';

const SCREEN_W = 640, SCREEN_H = 400;
const STORE = '/store';          // IndexedDB: drive A: and the character generator's state
const DRIVE = STORE + '/A';
const DATA_FILES = ['font.rom', 'cp932.tbl'];

// The same numbers as the events in fe_web.cpp.
const EV_MOVE = 1, EV_SHIFT = 2, EV_BUTTON = 3, EV_CHAR = 4, EV_KEY = 5;

const canvas = document.getElementById('screen');
const ctx = canvas.getContext('2d', {alpha: false});
const keys = document.getElementById('keys');
const fileList = document.getElementById('files');
const statusLine = document.getElementById('status');
const picker = document.getElementById('picker');

// For tests and benchmarks: when the first frame was drawn, and how the run ended.
const shown = window.mikeron = {
  firstFrame: 0,        // ms after the navigation began
  ended: null,
  bells: 0,
  waiting: false,       // the program sleeps until the page has news
  pending: () => web.events.length,
};

// The data files are fetched while the program itself loads.
const dataFetched = Promise.all(DATA_FILES.map(name => fetch(name).then(r => {
  if (!r.ok) throw new Error('cannot load ' + name + ' (' + r.status + ')');
  return r.arrayBuffer();
})));

function say(text) { statusLine.textContent = text; }

const web = Module.web = {
  events: [],
  wake: null,
  fsDirty: false,
  syncing: Promise.resolve(),
  lockWanted: false,
  scale: 1,
};

function push(type, a, b) {
  web.events.push([type, a | 0, b | 0]);
  if (web.wake) web.wake();
}

// The screen at the largest whole scale of device pixels that fits the stage, at least 1, so
// that every dot is the same square of real pixels on any display.
function fit() {
  const stage = canvas.parentElement, dpr = window.devicePixelRatio || 1;
  const s = Math.max(1, Math.floor(Math.min(stage.clientWidth * dpr / SCREEN_W,
                                            stage.clientHeight * dpr / SCREEN_H)));
  web.scale = s / dpr;  // CSS pixels a dot
  canvas.style.width = SCREEN_W * s / dpr + 'px';
  canvas.style.height = SCREEN_H * s / dpr + 'px';
}
window.addEventListener('resize', fit);
fit();

web.present = function (pixels) {
  const img = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset,
                                                  SCREEN_W * SCREEN_H * 4), SCREEN_W, SCREEN_H);
  ctx.putImageData(img, 0, 0);
  if (!shown.firstFrame) shown.firstFrame = performance.now();
};

// Pointer: absolute while the host pointer may be where the machine's is; only motion while it
// is locked (the program keeps the pointer in part of the screen) and after the program moved
// the pointer, until the host pointer leaves the canvas.
let shiftX = 0, shiftY = 0, relative = false, inside = false;
function pointerAt(e) {
  const r = canvas.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) * SCREEN_W / r.width);
  const y = Math.floor((e.clientY - r.top) * SCREEN_H / r.height);
  push(EV_MOVE, Math.min(SCREEN_W - 1, Math.max(0, x)), Math.min(SCREEN_H - 1, Math.max(0, y)));
}
function locked() { return document.pointerLockElement === canvas; }
function requestLock() {
  try {
    const p = canvas.requestPointerLock();
    if (p && p.catch) p.catch(() => {});
  } catch (e) { /* no pointer lock here: the range still holds the pointer */ }
}
web.wantLock = function (on) {
  web.lockWanted = !!on;
  if (on && !locked()) requestLock();
  if (!on && locked()) document.exitPointerLock();
};
// A host pointer that comes onto the canvas after the program moved the machine's takes it
// where it comes in.
web.pointerMoved = function () { relative = inside; };
function absolute() { return !locked() && !relative; }
canvas.addEventListener('pointerenter', () => { inside = true; });
canvas.addEventListener('pointerleave', () => { inside = relative = false; });
canvas.addEventListener('pointermove', e => {
  if (absolute()) return pointerAt(e);
  shiftX += e.movementX / web.scale;
  shiftY += e.movementY / web.scale;
  const dx = Math.trunc(shiftX), dy = Math.trunc(shiftY);
  if (dx || dy) {
    shiftX -= dx, shiftY -= dy;
    push(EV_SHIFT, dx, dy);
  }
});
function button(e) { return e.pointerType === 'touch' || e.button === 0 ? 0 : e.button === 2 ? 1 : -1; }
canvas.addEventListener('pointerdown', e => {
  e.preventDefault();
  holdKeys();
  if (web.lockWanted && !locked()) requestLock();
  const b = button(e);
  if (b < 0) return;
  if (!locked()) canvas.setPointerCapture(e.pointerId);  // the release comes here even off it
  if (absolute() || e.pointerType === 'touch') pointerAt(e);  // a tap comes without motion
  push(EV_BUTTON, b, 1);
});
canvas.addEventListener('pointerup', e => {
  const b = button(e);
  if (b < 0) return;
  if (absolute() || e.pointerType === 'touch') pointerAt(e);
  push(EV_BUTTON, b, 0);
});
canvas.addEventListener('pointercancel', () => { push(EV_BUTTON, 0, 0); push(EV_BUTTON, 1, 0); });
canvas.addEventListener('contextmenu', e => e.preventDefault());
// A button held while the page lost the focus never reports its release here.
window.addEventListener('blur', () => { push(EV_BUTTON, 0, 0); push(EV_BUTTON, 1, 0); });

// Keys: Enter, Esc and Backspace as their bytes; typed text, input methods included, from a
// text field that holds the focus while the user types. An idle page lets the field go, for its
// caret would blink (and cost the browser work) forever; the next key brings it back, and the
// browser then delivers that key's text, or its composition, into the field.
const KEY_BYTES = {Enter: 0x0D, Escape: 0x1B, Backspace: 0x08};
const KEYS_IDLE_MS = 5000;
let keysTimer = null, composing = false;
function holdKeys() {
  if (document.activeElement !== keys) keys.focus({preventScroll: true});
  clearTimeout(keysTimer);
  keysTimer = setTimeout(() => { if (!composing && document.activeElement === keys) keys.blur(); },
                         KEYS_IDLE_MS);
}
function specialKey(e) {
  if (e.isComposing || !(e.key in KEY_BYTES)) return false;
  e.preventDefault();
  push(EV_KEY, KEY_BYTES[e.key], 0);
  return true;
}
keys.addEventListener('keydown', e => {
  holdKeys();
  specialKey(e);
});
// A key while nothing else on the page has the focus (not the file panel's controls).
document.addEventListener('keydown', e => {
  if (e.target !== document.body && e.target !== document.documentElement && e.target !== canvas) return;
  if (!specialKey(e)) holdKeys();
});
function takeText() {
  for (const ch of keys.value) push(EV_CHAR, ch.codePointAt(0), 0);
  keys.value = '';
}
keys.addEventListener('compositionstart', () => { composing = true; });
keys.addEventListener('input', e => {
  holdKeys();
  if (!e.isComposing) takeText();
});
keys.addEventListener('compositionend', () => {
  composing = false;
  takeText();
});
holdKeys();

// The bell: a 2 kHz square wave of 100 ms.
let audio = null;
web.bell = function () {
  shown.bells++;
  try {
    if (!audio) audio = new AudioContext();
    if (audio.state === 'suspended') audio.resume();
    const osc = audio.createOscillator(), gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = 2000;
    gain.gain.value = 0.1;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    osc.stop(audio.currentTime + 0.1);
  } catch (e) { /* no audio here: the bell stays silent */ }
};

// Storage: every change of a file is written to IndexedDB at the next pause of the program.
function sync() {
  web.fsDirty = false;
  web.syncing = web.syncing.then(() => new Promise(done => FS.syncfs(false, err => {
    if (err) say('Cannot write to the browser\'s storage: ' + err);
    showFiles();
    done();
  })));
  return web.syncing;
}

web.wait = async function (ms) {
  if (web.fsDirty) await sync();
  if (ms !== 0 && web.events.length) return;
  await new Promise(resolve => {
    let timer = null;
    shown.waiting = ms !== 0;
    web.wake = () => {
      web.wake = null;
      shown.waiting = false;
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    if (ms >= 0) timer = setTimeout(web.wake, ms);
  });
};

web.end = async function (code, message) {
  await sync();
  shown.ended = message ? {message} : {code};
  say(message ? message : 'The program ended. Reload the page to start it again.');
  canvas.style.opacity = '0.5';
  await new Promise(() => {});  // an ended run never resumes
};

// A host name from the bytes at ptr, one character a byte; its Shift-JIS shown as Unicode.
function bytesToName(heap, ptr) {
  let s = '';
  for (let c; (c = heap[ptr++]);) s += String.fromCharCode(c);
  return s;
}
const shiftJis = new TextDecoder('shift_jis');
function shownName(name) {
  return shiftJis.decode(Uint8Array.from(name, c => c.charCodeAt(0)));
}

// The file panel.
let urls = [];
function showFiles() {
  for (const u of urls) URL.revokeObjectURL(u);
  urls = [];
  fileList.textContent = '';
  let names = [];
  try { names = FS.readdir(DRIVE).filter(n => n !== '.' && n !== '..'); } catch (e) { return; }
  names.sort();
  for (const name of names) {
    const path = DRIVE + '/' + name;
    if (!FS.isFile(FS.stat(path).mode)) continue;
    const bytes = FS.readFile(path);
    const li = document.createElement('li');
    const a = document.createElement('a');
    a.download = shownName(name);
    a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    urls.push(a.href);
    a.textContent = a.download;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = bytes.length + ' B';
    const del = document.createElement('button');
    del.textContent = 'Delete';
    del.title = 'Delete ' + a.download + ' from A:';
    del.addEventListener('click', () => {
      if (!window.confirm('Delete ' + a.download + ' from A:?')) return;
      try { FS.unlink(path); } catch (e) { say('Cannot delete ' + a.download); }
      sync();
    });
    li.append(a, size, del);
    fileList.append(li);
  }
}

// A file's name as the machine would write it: Shift-JIS bytes (one character a byte in the
// string), ASCII letters in upper case; null when it is no 8.3 DOS name (at most 8 bytes, a dot
// and at most 3, of the characters DOS allows).
let sjisOf = null;  // Unicode character to its Shift-JIS bytes, made at the first use
function dosName(name) {
  if (!sjisOf) {
    sjisOf = new Map();
    const decode = new TextDecoder('shift_jis', {fatal: true});
    for (let lead = 0x81; lead <= 0xFC; lead++) {
      if (lead > 0x9F && lead < 0xE0) continue;
      for (let trail = 0x40; trail <= 0xFC; trail++) {
        if (trail === 0x7F) continue;
        let ch;
        try { ch = decode.decode(new Uint8Array([lead, trail])); } catch (e) { continue; }
        if (!sjisOf.has(ch)) sjisOf.set(ch, String.fromCharCode(lead, trail));
      }
    }
  }
  const parts = [''];
  for (const ch of name.toUpperCase()) {
    const c = ch.codePointAt(0);
    if (ch === '.') parts.push('');
    else if (c < 0x80 && /[A-Z0-9!#$%&'()\-@^_`{}~]/.test(ch)) parts[parts.length - 1] += ch;
    else if (c >= 0xFF61 && c <= 0xFF9F) parts[parts.length - 1] += String.fromCharCode(c - 0xFF61 + 0xA1);
    else if (sjisOf.has(ch)) parts[parts.length - 1] += sjisOf.get(ch);
    else return null;
  }
  if (parts.length > 2 || parts[0].length < 1 || parts[0].length > 8) return null;
  if (parts.length === 2 && (parts[1].length < 1 || parts[1].length > 3)) return null;
  return parts.join('.');
}
async function addFiles(files) {
  const refused = [];
  for (const f of files) {
    const name = dosName(f.name);
    if (name === null) {
      refused.push(f.name);
      continue;
    }
    FS.writeFile(DRIVE + '/' + name, new Uint8Array(await f.arrayBuffer()));
  }
  say(refused.length ? 'Not a DOS file name (8 bytes, a dot, 3): ' + refused.join(', ') : '');
  await sync();
}
picker.addEventListener('change', () => {
  addFiles(Array.from(picker.files)).then(() => { picker.value = ''; });
});
document.addEventListener('dragover', e => {
  e.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', e => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  addFiles(Array.from(e.dataTransfer.files));
});

// Before the program starts: the data files in /data, the browser's storage in /store, and
// every later change of a file noted for the next write.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Host names are the machine's own bytes (Shift-JIS for a kanji name), not UTF-8: between the
  // C library and the file system each byte stands for itself, so that no two names become one.
  SYSCALLS.getStr = ptr => bytesToName(HEAPU8, ptr);
  stringToUTF8 = (str, ptr, room) => {
    const n = Math.min(str.length, room - 1);
    for (let i = 0; i < n; i++) HEAPU8[ptr + i] = str.charCodeAt(i) & 0xff;
    HEAPU8[ptr + n] = 0;
    return n;
  };
  lengthBytesUTF8 = str => str.length;

  // One tab at a time: each holds its own copy of the storage and writes all of it back, so a
  // second one would undo the first one's changes. A second tab waits, and starts when the
  // first one closes.
  addRunDependency('tab');
  if (navigator.locks) {
    let granted = false;
    navigator.locks.request('mikeron', () => {
      granted = true;
      say('');
      removeRunDependency('tab');
      return new Promise(() => {});  // held while the page lives
    });
    navigator.locks.query().then(state => {
      if (!granted && state.held.some(l => l.name === 'mikeron'))
        say('mikeron is already open in another tab or window of this browser; ' +
            'this page starts when that one closes.');
    });
  } else {
    removeRunDependency('tab');
  }
  addRunDependency('data');
  dataFetched.then(buffers => {
    FS.mkdir('/data');
    DATA_FILES.forEach((name, i) => FS.writeFile('/data/' + name, new Uint8Array(buffers[i])));
    removeRunDependency('data');
  }, err => say(err.message));
  addRunDependency('store');
  FS.mkdir(STORE);
  FS.mount(IDBFS, {}, STORE);
  FS.syncfs(true, err => {
    if (err) say('Cannot read the browser\'s storage: ' + err);
    try { FS.mkdir(DRIVE); } catch (e) { /* kept from an earlier visit */ }
    for (const f of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate']) {
      const real = FS[f];
      FS[f] = function () {
        web.fsDirty = true;
        return real.apply(this, arguments);
      };
    }
    showFiles();
    removeRunDependency('store');
  });
});
