// SPDX-License-Identifier: MIT
// Figures of the page in headless chromium, printed one a line: page load to the first frame
// (median of fresh visits), main-thread time of an idle tab over 10 s, and the site's size.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {serveSite} from './site_server.mjs';

const SITE = process.env.MIKERON_SITE;
const RUNS = Number(process.argv[2] || 9);
const IDLE_MS = 10000;

const server = await serveSite(SITE);
const base = server.base;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mikeron-bench-web-'));
const args = [`--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        headless: true, args});
try {
  // Each visit in a context of its own: nothing cached, storage empty.
  const loads = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(base);
    await page.waitForFunction(() => window.mikeron && window.mikeron.firstFrame > 0, {timeout: 30000});
    loads.push(await page.evaluate(() => window.mikeron.firstFrame));
    await context.close();
  }
  loads.sort((a, b) => a - b);
  console.log(`web load to first frame: ${loads[Math.floor(loads.length / 2)].toFixed(1)} ms ` +
              `(median of ${RUNS}, ${loads[0].toFixed(1)} to ${loads[loads.length - 1].toFixed(1)})`);

  // The main thread's task and script time in ms over each of two spans of IDLE_MS from a
  // second after the load: the first holds the keyboard field's blinking caret until the page
  // lets the field go, the second is the tab left alone. An empty page is the reference.
  async function idle(url) {
    const page = await browser.newPage();
    await page.goto(url);
    if (url === base) await page.waitForFunction(() => window.mikeron.waiting, {timeout: 30000});
    await new Promise(r => setTimeout(r, 1000));
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metrics = async () => Object.fromEntries(
        (await cdp.send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
    const spans = [];
    let before = await metrics();
    for (let i = 0; i < 2; i++) {
      await new Promise(r => setTimeout(r, IDLE_MS));
      const after = await metrics();
      spans.push({task: (after.TaskDuration - before.TaskDuration) * 1000,
                  script: (after.ScriptDuration - before.ScriptDuration) * 1000});
      before = after;
    }
    await page.close();
    return spans;
  }
  const tab = await idle(base), blank = await idle('about:blank');
  const span = (s, b) => `${s.task.toFixed(1)} ms of main-thread tasks ` +
                         `(${(s.task * 100 / IDLE_MS).toFixed(3)}% CPU), ${s.script.toFixed(1)} ms of ` +
                         `script; an empty page ${b.task.toFixed(1)} ms`;
  console.log(`web idle tab, first ${IDLE_MS / 1000} s after the load: ${span(tab[0], blank[0])}`);
  console.log(`web idle tab, the ${IDLE_MS / 1000} s after: ${span(tab[1], blank[1])} (goal: none)`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

let total = 0;
const parts = [];
for (const f of fs.readdirSync(SITE).sort()) {
  const size = fs.statSync(path.join(SITE, f)).size;
  total += size;
  parts.push(`${f} ${size}`);
}
console.log(`web site size: ${total} bytes (goal: under 1 MB, ${total < 1 << 20 ? 'met' : 'NOT MET'}): ` +
            parts.join(', '));
