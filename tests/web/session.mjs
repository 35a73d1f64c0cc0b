// SPDX-License-Identifier: MIT
// The page in a real chromium: a whole session as a user does it (paint, register, name a font
// file, save), the saved file through the file panel, the state across a reload, the panel's
// own work, and every screen pixel for pixel against the headless machine after the same steps.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as tools from './page_tools.mjs';

const {W, H, button, editCell, place} = tools;

// The steps, each as the headless script says it and as the browser does it.
const SESSION = [
  editCell(0, 0), editCell(5, 3), editCell(15, 15), editCell(7, 8),  // four dots
  {rclick: editCell(5, 3).click},                                    // the right button on one
  button(6), place(0x21), button(4), button(6),                      // 登録 under 0x7621, 実行, 戻る
  button(9), {click: [320, 376]}, {type: 'myset'}, {key: 'Enter'},   // FILE, the name, Enter
  button(6),                                                         // 書込
];
const RECALL = [button(5)];  // 呼出: the code table on row 0x76
const FILES = [button(9)];   // FILE: the directory of A:

// One browser for the whole run; the tab in use is `page` (the second-tab test changes it).
let b, page;

before(async () => {
  b = await tools.startBrowser();
  page = await b.newPage();
  page.on('dialog', d => d.accept());
});

after(async () => {
  if (b) await b.close();
});

const tempDir = () => b.tempDir();
const headless = (steps, options) => tools.headless(tempDir(), steps, options);
const settle = () => tools.settle(page);
const open = () => tools.open(page, b.base);
// A tap stands for the click at the same place in the headless script (which has no touch).
const act = steps => tools.act(page, steps);
const panelNames = () => tools.panelNames(page);
const panelFile = name => tools.panelFile(page, name);
const storedState = () => tools.storedState(page);

// The canvas holds the 640 x 400 screen at scale 1 (not a frame the page scales), and it shows
// what the headless screenshot shows.
async function assertScreenMatches(ref, what) {
  assert.deepEqual(await page.$eval('canvas', c => [c.width, c.height]), [W, H],
                   'the canvas holds the 640 x 400 screen at scale 1');
  await tools.assertScreenMatches(page, ref, what);
}

const session = () => headless(SESSION);

// The canvas's size on the display, in device pixels.
async function shownSize() {
  return page.$eval('canvas', c => {
    const r = c.getBoundingClientRect();
    return [r.width * devicePixelRatio, r.height * devicePixelRatio, c.width, c.height];
  });
}

test('the page holds one canvas of the screen, scaled by a whole number', async () => {
  await open();
  assert.equal(await page.$$eval('canvas', cs => cs.length), 1);
  const [sw, sh, w, h] = await shownSize();
  assert.deepEqual([w, h], [W, H]);
  assert.deepEqual([sw, sh], [2 * W, 2 * H], 'the 1600 x 900 viewport fits scale 2');
  // A display of 1.5 device pixels a CSS pixel: the stage fits 2 device pixels a dot, where a
  // whole scale of CSS pixels would give every dot 1.5.
  await page.setViewport({width: 1200, height: 675, deviceScaleFactor: 1.5});
  // The page fits the screen anew on the resize event that follows the change, not at once.
  await page.waitForFunction(w => Math.abs(document.querySelector('canvas').getBoundingClientRect().width *
                                           devicePixelRatio - w) < 0.01, {timeout: 5000}, 2 * W)
    .catch(() => {});
  const [fw, fh] = await shownSize();
  assert.ok(Math.abs(fw - 2 * W) < 0.01 && Math.abs(fh - 2 * H) < 0.01, `shown at ${fw} x ${fh}`);
  await page.setViewport({width: 1600, height: 900});
  await assertScreenMatches(headless([]), 'the start screen');
});

test('paint, register under 0x7621, save as MYSET: the same screen, file and state', async () => {
  const ref = session();
  await act(SESSION);
  await assertScreenMatches(ref, 'after the save');
  assert.deepEqual(await panelNames(), ['MYSET.FNT']);
  const saved = await panelFile('MYSET.FNT');
  assert.equal(saved.length, 34, 'one record');
  assert.deepEqual([saved[0], saved[1]], [0x76, 0x21]);
  assert.ok(saved.equals(ref.file('MYSET.FNT')), 'the download is the headless machine\'s file');
  assert.ok((await storedState()).equals(ref.cg), 'the stored state is the headless user rows');
});

test('after a reload the character is still registered and the file still in A:', async () => {
  const ref = session();
  await open();
  assert.deepEqual(await panelNames(), ['MYSET.FNT']);
  assert.ok((await panelFile('MYSET.FNT')).equals(ref.file('MYSET.FNT')));
  await act(RECALL);
  await assertScreenMatches(headless(RECALL, {cgState: ref.cg}), 'the code table after a reload');
});

test('the file panel puts files into A: under their DOS names, refuses others, and deletes', async () => {
  const ref = session();
  const older = Buffer.alloc(68, 0x55);
  older[0] = 0x76, older[1] = 0x22, older[34] = 0x76, older[35] = 0x23;
  const gaiji = Buffer.from(older.subarray(0, 34));
  const src = tempDir();
  fs.writeFileSync(path.join(src, 'older.fnt'), older);
  fs.writeFileSync(path.join(src, '外字.fnt'), gaiji);
  fs.writeFileSync(path.join(src, 'much-too-long.fnt'), older);
  await open();
  const picker = await page.$('input[type=file]');
  await picker.uploadFile(...['older.fnt', '外字.fnt', 'much-too-long.fnt'].map(n => path.join(src, n)));
  await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 3);
  assert.deepEqual(await panelNames(), ['MYSET.FNT', 'OLDER.FNT', '外字.FNT']);
  assert.ok((await panelFile('OLDER.FNT')).equals(older));
  assert.ok((await panelFile('外字.FNT')).equals(gaiji));
  assert.match(await page.$eval('#status', s => s.textContent), /Not a DOS file name.*much-too-long\.fnt/);

  // The program finds the files where they were put, the kanji name in Shift-JIS.
  await act(FILES);
  const files = {'MYSET.FNT': ref.file('MYSET.FNT'), 'OLDER.FNT': older, '\x8A\x4F\x8E\x9A.FNT': gaiji};
  await assertScreenMatches(headless(FILES, {cgState: ref.cg, files}), 'the FILE screen with the opened files');

  for (const name of ['OLDER.FNT', '外字.FNT']) {
    const left = (await panelNames()).length - 1;
    await page.evaluate(name => [...document.querySelectorAll('#files li')]
                                    .find(li => li.querySelector('a').download === name)
                                    .querySelector('button').click(), name);
    await page.waitForFunction(n => document.querySelectorAll('a[download]').length === n, {}, left);
  }
  await open();
  assert.deepEqual(await panelNames(), ['MYSET.FNT'], 'the deletions are kept across a reload');
});

test('keys reach the program after an idle page let the field go, and so does a composition', async () => {
  const ref = session();
  const steps = [...FILES, {click: [320, 376]}, {blur: true}, {type: 'ab'}, {compose: '漢'},
                 {type: 'c'}, {key: 'Backspace'}];
  await open();
  await act(steps);
  await assertScreenMatches(headless(steps, {cgState: ref.cg, files: {'MYSET.FNT': ref.file('MYSET.FNT')}}),
                            'the name editor after typing');
});

test('a tap on a touch screen is the left button', async () => {
  const ref = session();
  await page.setViewport({width: 1600, height: 900, hasTouch: true});
  await open();
  const steps = [{tap: editCell(3, 4).click}];
  await act(steps);
  await assertScreenMatches(headless([{click: editCell(3, 4).click}], {cgState: ref.cg}), 'after a tap');
  await page.setViewport({width: 1600, height: 900});
});

test('a compose pick locks the host pointer and moves the machine\'s by the host\'s motion', async () => {
  const ref = session();
  const reference = [button(4), button(3), button(3), {click: [120, 152]}, button(6)];  // 参照 0x7621
  const pick = [button(1), button(3)];  // 合成, 部分: the pointer held on the reference grid
  // The same pick as the headless machine's absolute clicks: corners (0, 0) and (7, 8) of the
  // reference grid, the block placed at (3, 2) of the edit grid.
  const want = headless([...reference, ...pick, {click: [40, 120]}, {click: [152, 248]}, {click: [408, 152]}],
                        {cgState: ref.cg});
  await open();
  await act([...reference, ...pick]);
  assert.ok(await page.evaluate(() => document.pointerLockElement === document.querySelector('canvas')),
            'the pick locks the pointer');
  const box = await (await page.$('canvas')).boundingBox();
  const scale = box.width / W;
  // Where puppeteer's pointer is now: the 部分 button it clicked.
  let host = [box.x + (button(3).click[0] + 0.5) * scale, box.y + (button(3).click[1] + 0.5) * scale];
  const clickHere = async () => {
    await page.mouse.down();
    await settle();
    await page.mouse.up();
    await settle();
  };
  const shift = async (dx, dy) => {
    host = [host[0] + dx * scale, host[1] + dy * scale];
    await page.mouse.move(host[0], host[1]);
    await settle();
  };
  await clickHere();              // the pick starts at (40, 120): corner (0, 0)
  await shift(7 * 16, 8 * 16);    // to (152, 248)
  await clickHere();
  await shift(3 * 16, 2 * 16);    // the block starts at (360, 120): to (408, 152)
  await clickHere();
  assert.ok(await page.evaluate(() => document.pointerLockElement === null),
            'the end of the pick lets the pointer go');
  await assertScreenMatches(want, 'after the pick');
});

test('quitting ends the run with the last screen shown and the state kept', async () => {
  const ref = session();
  const steps = [button(9), button(9)];  // FILE, 終了: nothing unsaved, so no question
  const want = headless(steps, {cgState: ref.cg});
  await open();
  const box = await (await page.$('canvas')).boundingBox();
  for (const s of steps) {
    await page.mouse.click(box.x + (s.click[0] + 0.5) * box.width / W,
                           box.y + (s.click[1] + 0.5) * box.height / H);
    await page.waitForFunction(() => window.mikeron.waiting || window.mikeron.ended, {polling: 10});
  }
  await page.waitForFunction(() => window.mikeron.ended, {timeout: 20000});
  assert.deepEqual(await page.evaluate(() => window.mikeron.ended), {code: 0});
  assert.match(await page.$eval('#status', s => s.textContent), /ended/);
  await assertScreenMatches(want, 'the screen the program ended on');
  assert.ok((await storedState()).equals(ref.cg), 'the state is as it was');
});

test('a second tab waits while the first runs, so neither undoes the other, then starts', async () => {
  await open();
  const second = await b.newPage();
  second.on('dialog', d => d.accept());
  try {
    await second.goto(b.base);
    await second.waitForFunction(() => /already open/.test(document.getElementById('status').textContent),
                                 {timeout: 20000});
    assert.equal(await second.evaluate(() => window.mikeron.firstFrame), 0);
    assert.ok(await second.$eval('#status', s => s.checkVisibility()), 'the waiting tab shows why it waits');
    await page.close();  // the first tab goes: the second starts now
    page = second;
    await page.waitForFunction(() => window.mikeron.firstFrame > 0, {timeout: 20000});
    assert.equal(await page.$eval('#status', s => s.textContent), '');
    await settle();
    assert.deepEqual(await panelNames(), ['MYSET.FNT']);
  } finally {
    if (page !== second) await second.close();
  }
});

test('the bell rings in the page where the machine rings it', async () => {
  const ref = session();
  // A dot registered and not saved, 終了: the question; a key that is no answer rings the bell.
  const steps = [editCell(2, 2), button(6), place(0x22), button(4), button(6), button(9), button(9),
                 {type: 'x'}];
  const want = headless(steps, {cgState: ref.cg, files: {'MYSET.FNT': ref.file('MYSET.FNT')}});
  assert.equal(want.beeps, 1);
  await open();
  const before = await page.evaluate(() => window.mikeron.bells);
  await act(steps);
  await assertScreenMatches(want, 'the question after the bell');
  assert.equal(await page.evaluate(() => window.mikeron.bells) - before, want.beeps);
});

test('a click without motion lands where the program put the pointer', async () => {
  const ref = session();
  // A dot registered and not saved, 終了: the question, with the pointer put on its "y".
  const steps = [editCell(2, 2), button(6), place(0x22), button(4), button(6), button(9), button(9)];
  const want = headless([...steps, {click: [452, 392]}],
                        {cgState: ref.cg, files: {'MYSET.FNT': ref.file('MYSET.FNT')}});
  await open();
  await act(steps);
  await page.mouse.down();  // where the host's pointer is: on 終了
  await page.mouse.up();
  await page.waitForFunction(() => window.mikeron.ended, {timeout: 20000});
  assert.deepEqual(await page.evaluate(() => window.mikeron.ended), {code: 0}, 'the answer was "y"');
  await assertScreenMatches(want, 'the screen the program ended on');
});

test('files named in kanji keep their names, each its own', async () => {
  const ref = session();
  const save = name => [button(9), {click: [320, 376]}, {type: name}, {key: 'Enter'}, button(6),
                        button(8)];  // FILE, the name, 書込, 戻る
  // The name editor keeps the current name: the second save is 漢字漢.
  const steps = [...save('漢字'), ...save('漢'), button(9)];
  await open();
  // The earlier tests registered more: the headless machine starts from the page's own state.
  const want = headless(steps, {cgState: await storedState(), files: {'MYSET.FNT': ref.file('MYSET.FNT')}});
  await act(steps);
  await assertScreenMatches(want, 'the FILE screen listing both');
  const files = want.files();
  assert.deepEqual(Object.keys(files).sort(), ['MYSET.FNT', '漢字.FNT', '漢字漢.FNT']);
  assert.deepEqual((await panelNames()).sort(), Object.keys(files).sort());
  for (const [name, bytes] of Object.entries(files))
    assert.ok((await panelFile(name)).equals(bytes), name);
});

test('Ctrl+Z undoes a stroke, Ctrl+Y and Ctrl+Shift+Z redo it, and the history outlives a reload', async () => {
  await open();
  const start = await storedState();
  const undone = [editCell(9, 9), {hostkey: 'ctrl+z'}], redone = [...undone, {hostkey: 'ctrl+y'}];
  await act(undone);
  await assertScreenMatches(headless(undone, {cgState: start}), 'the stroke undone');
  await act([{hostkey: 'ctrl+y'}]);
  await assertScreenMatches(headless(redone, {cgState: start}), 'the stroke redone by Ctrl+Y');
  await act([{hostkey: 'ctrl+z'}, {hostkey: 'ctrl+shift+z'}]);
  await assertScreenMatches(headless(redone, {cgState: start}), 'the stroke redone by Ctrl+Shift+Z');
  // A registration, kept in the page's storage with its history: after a reload Ctrl+Z takes
  // it back, and Ctrl+Y puts it back again.
  await act([button(6), place(0x2A), button(4), button(6)]);
  const registered = await storedState();
  assert.ok(!registered.equals(start), 'the registration is stored');
  await open();
  await act([{hostkey: 'ctrl+z'}]);
  assert.ok((await storedState()).equals(start), 'Ctrl+Z after a reload undoes the registration');
  await act([{hostkey: 'ctrl+y'}]);
  assert.ok((await storedState()).equals(registered), 'Ctrl+Y redoes it');
});
