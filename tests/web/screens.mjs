// SPDX-License-Identifier: MIT
// The page at every screen size in a real chromium: the screen whole and FILE reachable on a
// phone held upright and a small window, sharp scaling where no whole scale fills the room,
// whole scales where they do, and the user's choice of "exact pixels" or "fit".
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {W, H, assertScreenMatches, button, headless, open, pointOf, settle, startBrowser} from './page_tools.mjs';

let b;
before(async () => { b = await startBrowser(); });
after(async () => { if (b) await b.close(); });

// A page of the site at a viewport, closed after fn whatever happens (it holds the storage).
async function withPage(viewport, fn) {
  const page = await b.newPage(viewport);
  try {
    await open(page, b.base);
    await fn(page);
  } finally {
    await page.close();
  }
}

// The canvas on the page in CSS pixels and its backing store, and the viewport.
const geometry = page => page.evaluate(() => {
  const c = document.querySelector('canvas'), r = c.getBoundingClientRect();
  return {x: r.left, y: r.top, w: r.width, h: r.height, cw: c.width, ch: c.height, vw: innerWidth,
          vh: innerHeight, dpr: devicePixelRatio};
});

// The vertical lines of the edit grid (x 352 to 608, one dot wide, 16 dots apart) along one
// row of device pixels of a picture of the screen: each line's centre, its mass (its pixels'
// brightness summed, in pixels of full brightness: the line's width) and its brightest pixel.
// The picture is the canvas, or (plain) the frame scaled to the canvas's size by smoothing alone.
const gridLines = (page, plain) => page.evaluate(async plain => {
  await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));  // the picture drawn
  let c = document.querySelector('canvas');
  if (plain) {
    const p = document.createElement('canvas');
    p.width = c.width, p.height = c.height;
    const ctx = p.getContext('2d');
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(window.mikeron.frame, 0, 0, p.width, p.height);
    c = p;
  }
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const s = c.width / 640, y = Math.floor(120.5 * s);  // through the middle of the first cells
  const lines = [];
  let run = null;
  for (let x = Math.floor(344 * s); x < Math.ceil(616 * s); x++) {
    const i = 4 * (y * c.width + x), v = (d[i] + d[i + 1]) / 2 / 255;  // the yellow's red and green
    if (v >= 0.06) {
      if (!run) lines.push(run = {sum: 0, mass: 0, peak: 0});
      run.sum += x * v;
      run.mass += v;
      run.peak = Math.max(run.peak, v);
    } else run = null;
  }
  return lines.map(l => ({centre: l.sum / l.mass, mass: l.mass, peak: l.peak}));
}, plain);

const mean = a => a.reduce((x, y) => x + y, 0) / a.length;

const VIEWPORTS = [
  {name: 'a phone held upright', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, sharp: true},
  {name: 'a small window', viewport: {width: 800, height: 600}, sharp: true},
  {name: 'a laptop', viewport: {width: 1366, height: 768}, sharp: true},
  {name: 'a large window', viewport: {width: 1600, height: 900}, sharp: false, scale: 2},
  {name: 'a phone held sideways', viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, sharp: true},
];

test('at every size the screen is whole, FILE is reached, and the panel can be scrolled to', async () => {
  for (const v of VIEWPORTS) {
    await withPage(v.viewport, async page => {
    const g = await geometry(page);
    assert.ok(g.x >= 0 && g.y >= 0 && g.x + g.w <= g.vw + 0.5 && g.y + g.h <= g.vh + 0.5,
              `${v.name}: the screen (${g.w} x ${g.h} at ${g.x}, ${g.y}) is inside ${g.vw} x ${g.vh}`);
    // The larger of the two: the whole width or the whole height of the room it has.
    if (v.sharp) {
      assert.deepEqual([g.cw, g.ch], [Math.round(g.w * g.dpr), Math.round(g.h * g.dpr)],
                       `${v.name}: drawn at the device's own pixels`);
    } else {
      assert.deepEqual([g.cw, g.ch, g.w * g.dpr, g.h * g.dpr], [W, H, v.scale * W, v.scale * H],
                       `${v.name}: a whole scale`);
    }
    // FILE on the screen, as a finger or the mouse reaches it.
    const at = await pointOf(page, button(9).click);
    if (v.viewport.hasTouch) await page.touchscreen.tap(...at);
    else await page.mouse.click(...at);
    await settle(page);
    await assertScreenMatches(page, headless(b.tempDir(), [button(9)]), `${v.name}: the FILE screen`, 2);
    // The panel: the open button can be brought into view.
    await page.$eval('#picker', p => p.scrollIntoView());
    const p = await page.$eval('#picker', p => { const r = p.getBoundingClientRect(); return [r.top, r.bottom]; });
    assert.ok(p[0] >= 0 && p[1] <= g.vh, `${v.name}: the panel's open button can be seen`);
    });
  }
});

test('sharp scaling: every dot the same size to within a pixel, and crisp', async () => {
  for (const v of VIEWPORTS.filter(v => v.sharp)) {
    await withPage(v.viewport, async page => {
    const g = await geometry(page);
    const s = g.cw / W, lines = await gridLines(page, false);
    assert.equal(lines.length, 17, `${v.name}: the 17 lines of the edit grid`);
    const widths = lines.map(l => l.mass), gaps = lines.slice(1).map((l, i) => l.centre - lines[i].centre);
    const show = a => a.map(x => x.toFixed(2)).join(' ');
    assert.ok(widths.every(w => Math.abs(w - s) <= 1), `${v.name}: each line ${s.toFixed(2)} pixels wide: ${show(widths)}`);
    assert.ok(Math.max(...widths) - Math.min(...widths) <= 1, `${v.name}: line widths ${show(widths)}`);
    assert.ok(gaps.every(d => Math.abs(d - 16 * s) <= 1), `${v.name}: 16 dots apart at ${s.toFixed(3)}: ${show(gaps)}`);
    // Crisp: brighter cores than the same picture smoothed alone.
    const sharpPeak = mean(lines.map(l => l.peak)), plainPeak = mean((await gridLines(page, true)).map(l => l.peak));
    assert.ok(sharpPeak >= plainPeak + 0.05, `${v.name}: line cores ${sharpPeak.toFixed(2)} against ${plainPeak.toFixed(2)} smoothed`);
    });
  }
});

test('"exact pixels" keeps whole scales, "fit" fills the room; the choice is kept', async () => {
  await withPage({width: 1366, height: 768}, async page => {
  const fitted = await geometry(page);
  assert.ok(fitted.cw > W, 'fit: larger than the whole scale 1');
  await page.click('input[name=scale][value=exact]');
  let g = await geometry(page);
  assert.deepEqual([g.cw, g.ch, g.w, g.h], [W, H, W, H], 'exact pixels: scale 1');
  await open(page, b.base);
  g = await geometry(page);
  assert.deepEqual([g.w, g.h], [W, H], 'the choice is kept after a reload');
  assert.equal(await page.$eval('input[name=scale][value=exact]', i => i.checked), true);
  await page.click('input[name=scale][value=fit]');
  g = await geometry(page);
  assert.deepEqual([g.cw, g.ch], [fitted.cw, fitted.ch]);
  await assertScreenMatches(page, headless(b.tempDir(), []), 'the start screen behind the scaling');
  });
});
