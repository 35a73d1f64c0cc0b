// SPDX-License-Identifier: MIT
// The page on a touch screen in a real chromium: taps where they land (the compose pick too,
// which never takes the pointer lock), the right button's three touch forms, and the name
// editor's on-screen keyboard, each screen against the headless machine's after the same steps.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {NAME_LINE, assertScreenMatches, button, editCell, headless, open, place, pointOf, settle,
        startBrowser, touch} from './page_tools.mjs';

let b, page;
before(async () => {
  b = await startBrowser();
  page = await b.newPage({width: 1600, height: 900, hasTouch: true});
  await open(page, b.base);
});
after(async () => { if (b) await b.close(); });

const locked = () => page.evaluate(() => document.pointerLockElement !== null);
const focused = () => page.evaluate(() => document.activeElement === document.getElementById('keys'));

// Every step the page was given so far, as the headless machine takes it: the reference screen
// is the headless machine after all of them.
const done = [];
const want = () => headless(b.tempDir(), done);

// Each step a tap standing for the headless click at the same place, checked never to lock.
async function taps(steps) {
  for (const s of steps) {
    done.push(s);
    if (s.click) await page.touchscreen.tap(...await pointOf(page, s.click));
    else if (s.type) await page.keyboard.type(s.type);
    else throw new Error('no tap for ' + JSON.stringify(s));
    await settle(page);
    assert.equal(await locked(), false, 'a tap never takes the pointer lock');
  }
}

const REGISTER = [editCell(0, 0), editCell(7, 8), button(6), place(0x21), button(4), button(6)];

test('a compose pick by taps: each tap lands where it touches, with no pointer lock', async () => {
  const pick = [button(4), button(3), button(3), {click: [120, 152]}, button(6),  // 参照 0x7621
                button(1), button(3), {click: [40, 120]}, {click: [152, 248]}, {click: [408, 152]}];
  await taps([...REGISTER, ...pick]);
  await assertScreenMatches(page, want(), 'after the pick by taps');
  // The same on a phone held upright, the screen scaled to fit: a tap is rounded to the page's
  // pixels, so the pointer may stand a pixel or two off the headless machine's.
  const phone = await startBrowser();
  try {
    const p = await phone.newPage({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await open(p, phone.base);
    for (const s of [...REGISTER, ...pick]) {
      await p.touchscreen.tap(...await pointOf(p, s.click));
      await settle(p);
      assert.equal(await p.evaluate(() => document.pointerLockElement), null, 'no lock on the phone');
    }
    await assertScreenMatches(p, headless(phone.tempDir(), [...REGISTER, ...pick]), 'the pick on a phone', 2);
  } finally {
    await phone.close();
  }
});

test('the right button on a touch screen: a long press, two fingers, or the toggle', async () => {
  const forms = {
    'a long press': at => touch(page, [at], 800),
    'a tap of two fingers': at => touch(page, [at, [at[0] + 40, at[1] + 40]]),
    'a tap while the toggle is on': async at => {
      await page.tap('#right-button');
      await page.touchscreen.tap(...await pointOf(page, at));
      await settle(page);
      await page.tap('#right-button');
    },
  };
  const cell = editCell(9, 9).click, nameAt = [500, 300];
  for (const [form, right] of Object.entries(forms)) {
    // A dot set, then cleared by the right button.
    await taps([editCell(9, 9)]);
    await right(cell);
    done.push({rclick: cell});
    await assertScreenMatches(page, want(), `${form} clears a dot`);
    // The name editor opened and left by the right button (it stays on FILE).
    await taps([button(9), {click: NAME_LINE}, {type: 'AB'}]);
    await right(nameAt);
    done.push({rclick: nameAt});
    await assertScreenMatches(page, want(), `${form} cancels the name editor`);
    await taps([button(8)]);  // 戻る
    assert.equal(await locked(), false);
  }
});

test('the name editor brings up the keyboard field on a tap of its line, and only then', async () => {
  await taps([editCell(3, 3), editCell(3, 3), button(9)]);
  assert.equal(await focused(), false, 'taps elsewhere leave the keyboard down');
  assert.equal(await page.$eval('#key-esc', e => e.offsetParent), null, 'no Esc button outside the editor');
  await taps([{click: NAME_LINE}]);
  await page.waitForFunction(() => document.activeElement === document.getElementById('keys'), {timeout: 5000});
  assert.equal(await page.$eval('#keys', k => k.inputMode), 'text');
  await taps([{click: [100, 200]}]);  // a tap on the screen while the editor is open
  assert.equal(await focused(), true, 'the field keeps the focus while the editor is open');
  await new Promise(r => setTimeout(r, 5500));  // longer than the idle page keeps the field
  assert.equal(await focused(), true, 'and keeps it while the user thinks');
  await taps([{type: 'KB'}]);
  await page.tap('#key-enter');
  await settle(page);
  done.push({key: 'Enter'});
  assert.equal(await focused(), false, 'the keyboard goes when the editor closes');
  await assertScreenMatches(page, want(), 'the name typed and taken by the page\'s Enter');
  await taps([{click: NAME_LINE}]);
  await page.waitForFunction(() => document.activeElement === document.getElementById('keys'), {timeout: 5000});
  await taps([{type: 'XY'}]);
  await page.tap('#key-esc');
  await settle(page);
  done.push({key: 'Esc'});
  assert.equal(await focused(), false);
  await assertScreenMatches(page, want(), 'the page\'s Esc leaves the editor, the name as it was');
});
