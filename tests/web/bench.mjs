// SPDX-License-Identifier: MIT
// Figures of the page in headless chromium, side by side in one run with an anchor, printed one
// a line: load to the first frame against a 30-line canvas page that draws dots
// (tests/web/reference/), the bytes a first visit takes from the server, the main thread's time
// for 20 fast strokes against the same small page, and the main thread's share while idle (in
// front, in a tab behind another, with the name editor's cursor blinking) beside an empty page's.
// Both sites come from scripts/serve-web.sh.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {serveSite} from './site_server.mjs';

const SITE = process.env.MIKERON_SITE;
const REFERENCE = path.join(path.dirname(fileURLToPath(import.meta.url)), 'reference');
const RUNS = Number(process.argv[2] || 9);
const IDLE_MS = 10000;
const FIRST_VISIT_GOAL = 300 * 1024;
const W = 640, H = 400;

const server = await serveSite(SITE), anchor = await serveSite(REFERENCE);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mikeron-bench-web-'));
const args = [`--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        headless: true, args});
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = x => x.toFixed(1) + ' ms';
const ratio = (a, b) => (a / b).toFixed(2) + 'x';
const goal = (met, text) => `(goal: ${text}, ${met ? 'met' : 'NOT MET'})`;

// What the page says its first frame was, and when it is idle: ours and the anchor's.
const MIKERON = {first: () => window.mikeron && window.mikeron.firstFrame, frame: () => window.mikeron.firstFrame,
                 idle: () => window.mikeron.waiting && window.mikeron.pending() === 0};
const ANCHOR = {first: () => window.ref && window.ref.firstFrame, frame: () => window.ref.firstFrame,
                idle: () => true};

async function fresh(url, kind) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1600, height: 900});
  await page.goto(url);
  await page.waitForFunction(kind.first, {timeout: 30000});
  await page.waitForFunction(kind.idle, {polling: 10, timeout: 30000});
  return {context, page};
}

async function mainThread(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  return async () => {
    const m = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
    return m.TaskDuration * 1000;
  };
}

try {
  // Load to the first frame, each visit in a context of its own (nothing cached), by turns.
  // Ours twice: the editor's screen whole, as the program first waits for the user (the
  // figure), and the first frame the canvas was given at all.
  const loads = {mikeron: [], anchor: [], present: []};
  for (let i = 0; i < RUNS; i++)
    for (const [name, url, kind] of [['mikeron', server.base, MIKERON], ['anchor', anchor.base, ANCHOR]]) {
      const {context, page} = await fresh(url, kind);
      loads[name].push(await page.evaluate(kind.frame));
      if (name === 'mikeron') loads.present.push(await page.evaluate(() => window.mikeron.firstPresent));
      await context.close();
    }
  const lm = median(loads.mikeron), la = median(loads.anchor), lp = median(loads.present);
  console.log(`web load to first frame: ${ms(lm)} against the dots page's ${ms(la)}: ${ratio(lm, la)} ` +
              `${goal(lm <= 2 * la, 'at most 2x')} (medians of ${RUNS}); the first frame given to the ` +
              `canvas at all ${ms(lp)}, ${ratio(lp, la)}`);

  // The bytes of a first visit: everything the server sent from the navigation until the
  // service worker has the site cached, headers included.
  {
    const from = server.log.length;
    const {context, page} = await fresh(server.base, MIKERON);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise(r => setTimeout(r, 500));
    const sent = server.log.slice(from);
    const total = sent.reduce((s, r) => s + r.bytes, 0);
    const big = [...sent].sort((a, b) => b.bytes - a.bytes).slice(0, 6)
                    .map(r => `${r.path} ${r.bytes}${r.status === 304 ? ' (304)' : ''}`).join(', ');
    console.log(`web first visit: ${total} bytes in ${sent.length} responses ` +
                `${goal(total <= FIRST_VISIT_GOAL, 'at most 300 KB')}; the largest: ${big}`);
    await context.close();
  }

  // 20 fast strokes over the edit grid (the anchor's canvas at the same places): the main
  // thread's time from the first press until the page has drawn the last.
  async function strokes(url, kind) {
    const {context, page} = await fresh(url, kind);
    const box = await (await page.$('canvas')).boundingBox();
    const at = (x, y) => [box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H];
    const total = await mainThread(page);
    const before = await total();
    for (let i = 0; i < 20; i++) {
      const y = 120 + 16 * (i % 16) + 8;
      await page.mouse.move(...at(360, y));
      await page.mouse.down({button: i % 4 === 3 ? 'right' : 'left'});
      await page.mouse.move(...at(360 + 255, y), {steps: 16});
      await page.mouse.up({button: i % 4 === 3 ? 'right' : 'left'});
    }
    await page.waitForFunction(kind.idle, {polling: 10, timeout: 30000});
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const t = await total() - before;
    await context.close();
    return t;
  }
  const sm = [], sa = [];
  for (let i = 0; i < 3; i++) {
    sm.push(await strokes(server.base, MIKERON));
    sa.push(await strokes(anchor.base, ANCHOR));
  }
  const smm = median(sm), sam = median(sa);
  console.log(`web 20 fast strokes: ${ms(smm)} of main-thread tasks against the dots page's ${ms(sam)}: ` +
              `${ratio(smm, sam)} ${goal(smm <= 1.2 * sam, 'at most 1.2x')} (medians of 3)`);

  // Idle: the main thread's share over IDLE_MS, a second after the page came to rest.
  async function idle(page, hide) {
    let other = null;
    if (hide) {
      other = await page.browserContext().newPage();
      await other.bringToFront();
    } else {
      await page.bringToFront();
    }
    const total = await mainThread(page);
    await new Promise(r => setTimeout(r, 1000));
    const before = await total();
    await new Promise(r => setTimeout(r, IDLE_MS));
    const t = await total() - before;
    const visibility = await page.evaluate(() => document.visibilityState);
    if (other) await other.close();
    return {t, visibility};
  }
  const share = t => (t * 100 / IDLE_MS).toFixed(3) + '%';
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  const empty = (await idle(blank, false)).t;
  await blank.close();
  const {context, page} = await fresh(server.base, MIKERON);
  const front = await idle(page, false);
  const tab = await idle(page, true);
  // FILE, then the "Font file:" line: the name editor and its blinking cursor.
  const box = await (await page.$('canvas')).boundingBox();
  for (const [x, y] of [[64 * 9 + 32, 72], [320, 376]]) {
    await page.mouse.click(box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H);
    await page.waitForFunction(MIKERON.idle, {polling: 10, timeout: 30000});
  }
  const cursor = await idle(page, false);
  await context.close();
  for (const [what, r] of [['in front, just loaded', front], ['in a tab behind another', tab],
                           ['with the name editor\'s cursor blinking', cursor]])
    console.log(`web idle ${what} (${r.visibility}): ${ms(r.t)} of main-thread tasks in ` +
                `${IDLE_MS / 1000} s, ${share(r.t)} ${goal(r.t <= IDLE_MS * 0.005, 'at most 0.5%')}; ` +
                `an empty page ${share(empty)}`);
} finally {
  await browser.close();
  await server.close();
  await anchor.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

let total = 0;
const parts = [];
for (const f of fs.readdirSync(SITE).sort()) {
  if (/\.(br|gz)$/.test(f) && fs.existsSync(path.join(SITE, f.replace(/\.(br|gz)$/, '')))) continue;
  const size = fs.statSync(path.join(SITE, f)).size;
  total += size;
  parts.push(`${f} ${size}`);
}
console.log(`web site size: ${total} bytes as built, before the server's compression ` +
            `(goal: under 1 MB, ${total < 1 << 20 ? 'met' : 'NOT MET'}): ` + parts.join(', '));
