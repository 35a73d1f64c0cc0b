// SPDX-License-Identifier: MIT
// The page's storage in a real chromium: two tabs of one browser, a write the browser refuses,
// lasting storage asked for, and the storage cleared under a running page.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {act, button, editCell, indexedFiles, open, panelNames, place, record, settle, startBrowser,
        statusText, storedState} from './page_tools.mjs';

let b;
before(async () => { b = await startBrowser(); });
after(async () => { if (b) await b.close(); });

// A dot at (c, r) registered under the cell: 登録, the cell, 実行, 戻る.
const register = (cell, c = 0, r = 0) => [editCell(c, r), button(6), place(cell), button(4), button(6)];

async function openInto(page, files) {
  const dir = b.tempDir();
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  await (await page.$('input[type=file]')).uploadFile(...Object.keys(files).map(n => path.join(dir, n)));
}

const stored = async page => Object.keys(await indexedFiles(page)).sort();

test('a waiting tab reads the storage only when it starts, and no tab removes what it never saw', async () => {
  const first = await b.newPage();
  await open(first, b.base);
  await openInto(first, {'FIRST.FNT': record(0x7621)});
  await first.waitForFunction(() => document.querySelectorAll('a[download]').length === 1);
  await settle(first);

  const second = await b.newPage();
  second.on('dialog', d => d.accept());
  await second.goto(b.base);
  await second.waitForFunction(() => /already open/.test(document.getElementById('status').textContent),
                               {timeout: 20000});
  // Opened while it waits: kept for when it starts.
  await openInto(second, {'WAIT.FNT': record(0x7622)});
  await new Promise(r => setTimeout(r, 500));

  // The first tab works on: a second file, a character registered.
  await first.bringToFront();
  await openInto(first, {'SECOND.FNT': record(0x7623)});
  await first.waitForFunction(() => document.querySelectorAll('a[download]').length === 2);
  await act(first, register(0x21, 3, 3));
  const state = await storedState(first);
  assert.deepEqual(await stored(first), ['/store/A/FIRST.FNT', '/store/A/SECOND.FNT', '/store/cg-state'],
                   'what the first tab kept');
  await first.close();

  await second.waitForFunction(() => window.mikeron.firstFrame > 0, {timeout: 20000});
  await settle(second);
  await second.waitForFunction(() => document.querySelectorAll('a[download]').length === 3);
  assert.deepEqual(await panelNames(second), ['FIRST.FNT', 'SECOND.FNT', 'WAIT.FNT']);
  assert.ok((await storedState(second)).equals(state), 'the second tab starts on the first one\'s state');
  await act(second, register(0x22, 4, 4));
  assert.deepEqual(await stored(second), ['/store/A/FIRST.FNT', '/store/A/SECOND.FNT', '/store/A/WAIT.FNT',
                                          '/store/cg-state']);
  await second.close();
});
