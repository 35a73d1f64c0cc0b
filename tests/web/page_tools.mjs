// SPDX-License-Identifier: MIT
// What the page's tests share: the site served and a chromium of its own profile, the page
// driven as a user does (clicks, taps, keys on the canvas), its screen read back, and the
// headless machine after the same steps for the screen it should show.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {readPng} from './png.mjs';
import {serveSite} from './site_server.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.MIKERON_SITE || path.join(ROOT, 'build-web/site');
const MIKERON = process.env.MIKERON_BIN || path.join(ROOT, 'build/mikeron');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const W = 640, H = 400;

// Places on the screen, in the machine's pixels.
export const button = p => ({click: [64 * p + 32, 72]});
export const editCell = (c, r) => ({click: [360 + 16 * c, 120 + 16 * r]});
export const place = cell => {
  const n = cell - 0x20;
  return {click: [72 + 32 * (n % 16) + 16, 136 + 32 * Math.floor(n / 16) + 16]};
};
export const NAME_LINE = [320, 376];  // the name editor's line on the FILE screen

// A temporary folder, the site's server and a browser; close() ends them all.
export async function startBrowser() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'mikeron-web-'));
  const server = await serveSite(SITE);
  const args = [`--user-data-dir=${path.join(tmp, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args});
  } catch (e) {
    await server.close();  // else the server outlives the failed run
    fs.rmSync(tmp, {recursive: true, force: true});
    throw e;
  }
  let dirs = 0;
  return {
    browser, base: server.base, origin: server.base.replace(/\/$/, ''),
    tempDir() {
      const d = path.join(tmp, String(dirs++));
      fs.mkdirSync(d);
      return d;
    },
    async newPage(viewport = {width: 1600, height: 900}) {
      const page = await browser.newPage();
      page.on('pageerror', e => console.error('page error:', e.message));
      await page.setViewport(viewport);
      return page;
    },
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(tmp, {recursive: true, force: true});
    },
  };
}

// Until the program sleeps with every event taken (and drive A: written).
export async function settle(page, timeout = 20000) {
  await page.waitForFunction(() => window.mikeron.waiting && window.mikeron.pending() === 0,
                             {polling: 10, timeout});
}

export async function open(page, base) {
  await page.goto(base);
  await page.waitForFunction(() => window.mikeron && window.mikeron.firstFrame > 0, {timeout: 20000});
  await settle(page);
}

// The page's point of a screen pixel (its middle), in CSS pixels of the viewport.
export async function pointOf(page, [x, y]) {
  const box = await (await page.$('canvas')).boundingBox();
  return [box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H];
}

// The steps as a user makes them: clicks, right clicks, taps, the field let go ({blur}) as an
// idle page does, text typed or composed by an input method, the host's own keys
// ({hostkey: 'ctrl+z'}) and the machine's keys.
export async function act(page, steps) {
  for (const s of steps) {
    if (s.click) {
      await page.mouse.click(...await pointOf(page, s.click));
    } else if (s.rclick) {
      await page.mouse.click(...await pointOf(page, s.rclick), {button: 'right'});
    } else if (s.tap) {
      await page.touchscreen.tap(...await pointOf(page, s.tap));
    } else if (s.blur) {
      await page.evaluate(() => document.activeElement.blur());
    } else if (s.compose) {
      // A composition shown in the field, then the chosen text.
      const cdp = await page.createCDPSession();
      await cdp.send('Input.imeSetComposition', {text: 'かん', selectionStart: 2, selectionEnd: 2});
      await settle(page);
      await cdp.send('Input.insertText', {text: s.compose});
      await cdp.detach();
    } else if (s.hostkey) {
      const mods = s.hostkey.split('+'), key = 'Key' + mods.pop().toUpperCase();
      for (const m of mods) await page.keyboard.down(m === 'ctrl' ? 'Control' : 'Shift');
      await page.keyboard.press(key);
      for (const m of mods.reverse()) await page.keyboard.up(m === 'ctrl' ? 'Control' : 'Shift');
    } else if (s.type) {
      await page.keyboard.type(s.type);
    } else {
      await page.keyboard.press(s.key);
    }
    await settle(page);
  }
}

// Touch points through the DevTools protocol: each of `fingers` a [x, y] of the screen, down
// together, held for holdMs, then up together.
export async function touch(page, fingers, holdMs = 0) {
  const cdp = await page.createCDPSession();
  const points = [];
  for (const f of fingers) {
    const [x, y] = await pointOf(page, f);
    points.push({x, y, id: points.length});
  }
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points});
  if (holdMs) await new Promise(r => setTimeout(r, holdMs));
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await cdp.detach();
  await settle(page);
}

// The screen's 640 x 400 pixels: the canvas's own at whole scales; where the page draws it
// scaled to fit, the frame it scales.
export async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    let c = document.querySelector('canvas');
    if (c.width !== 640 || c.height !== 400) c = window.mikeron.frame;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// The canvas against the headless screenshot: every pixel the same but under the machine's
// pointer (and `slack` pixels around it, where a finger's place is rounded to the page's
// pixels). Blinking text may be in its dark phase, so the canvas is looked at again for a
// little over one blink.
export async function assertScreenMatches(page, ref, what, slack = 0) {
  const px = ref.pointer[0] - slack, py = ref.pointer[1] - slack, pw = 11 + 2 * slack, ph = 17 + 2 * slack;
  let diffs = [];
  for (let tries = 0; tries < 12; tries++) {
    const rgba = await canvasPixels(page);
    diffs = [];
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++) {
        const i = y * W + x;
        if (x >= px && x < px + pw && y >= py && y < py + ph) continue;
        if (rgba[4 * i] !== ref.shot.rgb[3 * i] || rgba[4 * i + 1] !== ref.shot.rgb[3 * i + 1] ||
            rgba[4 * i + 2] !== ref.shot.rgb[3 * i + 2])
          diffs.push([x, y]);
      }
    if (diffs.length === 0) return;
    await new Promise(r => setTimeout(r, 100));
  }
  assert.fail(`${what}: ${diffs.length} pixels differ from the headless machine's, the first at ` +
              diffs.slice(0, 5).map(d => `(${d[0]}, ${d[1]})`).join(' '));
}

// The headless machine after the steps of act() (taps and blurs left out: the headless script
// has no touch and no field to let go; a composition is its text typed): its screenshot,
// pointer, user rows, bells and drive A:'s files. A name in `files` is the machine's bytes, one
// character a byte (Shift-JIS for kanji).
export function headless(dir, steps, {files = {}, cgState = null} = {}) {
  const drive = path.join(dir, 'A');
  fs.mkdirSync(drive);
  for (const [name, bytes] of Object.entries(files))
    fs.writeFileSync(Buffer.concat([Buffer.from(drive + '/'), Buffer.from(name, 'latin1')]), bytes);
  const script = steps.filter(s => !s.blur && !s.tap)
                     .map(s => s.click ? `click ${s.click[0]} ${s.click[1]}` :
                               s.rclick ? `rclick ${s.rclick[0]} ${s.rclick[1]}` :
                               s.hostkey ? `hostkey ${s.hostkey}` :
                               s.type || s.compose ? `type ${s.type || s.compose}` : `key ${s.key}`)
                     .join('\n');
  fs.writeFileSync(path.join(dir, 'script'), script + '\nscreenshot shot.png\nstate state.txt\ncg user.cg\n');
  const args = ['--headless', 'script', '--drive', 'A=' + drive];
  if (cgState) {
    fs.writeFileSync(path.join(dir, 'cg-state'), cgState);
    args.push('--cg-state', path.join(dir, 'cg-state'));
  }
  const out = execFileSync(MIKERON, args, {cwd: dir, stdio: ['ignore', 'pipe', 'inherit']}).toString();
  const state = fs.readFileSync(path.join(dir, 'state.txt'), 'utf8');
  const [, px, py] = state.match(/^pointer: (\d+) (\d+)/m);
  return {
    shot: readPng(fs.readFileSync(path.join(dir, 'shot.png'))),
    pointer: [Number(px), Number(py)],
    cg: fs.readFileSync(path.join(dir, 'user.cg')),
    beeps: out.split('\n').filter(l => l === 'beep').length,
    file: name => fs.readFileSync(path.join(drive, name)),
    // Every file of A:, by its name as the machine writes it (Shift-JIS) shown in Unicode.
    files: () => Object.fromEntries(fs.readdirSync(drive, {encoding: 'buffer'}).map(n =>
      [new TextDecoder('shift_jis').decode(n), fs.readFileSync(Buffer.concat([Buffer.from(drive + '/'), n]))])),
  };
}

export async function panelNames(page) {
  return page.$$eval('a[download]', as => as.map(a => a.getAttribute('download')));
}

// The bytes the file panel's link of NAME downloads.
export async function panelFile(page, name) {
  return Buffer.from(await page.$eval(`a[download="${name}"]`, async a =>
    Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()))));
}

export async function statusText(page) {
  return page.$eval('#status', s => s.textContent);
}

// What the tab's copy of the storage holds: the names in A: and the state's bytes.
export async function storedState(page) {
  return Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/store/cg-state'))));
}

// What IndexedDB itself holds, read by a page of the same site (the program's tab, or any):
// every path with its bytes.
export async function indexedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/store');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve({});
      const out = {};
      const tx = db.transaction(['FILE_DATA'], 'readonly');
      tx.objectStore('FILE_DATA').openCursor().onsuccess = e => {
        const c = e.target.result;
        if (!c) return;
        if (c.value.contents) out[c.key] = Array.from(c.value.contents);
        c.continue();
      };
      tx.oncomplete = () => { db.close(); resolve(out); };
    };
  }));
}

// A .FNT record: the code (two bytes, high first) and 32 bytes of dots.
export function record(code, fill = 0x55) {
  const r = Buffer.alloc(34, fill);
  r[0] = code >> 8, r[1] = code & 0xFF;
  return r;
}
