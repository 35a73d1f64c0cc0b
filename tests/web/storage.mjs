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

// What the storage holds of drive A: and the registered characters.
// A browser of its own (a quota, a profile), closed whatever happens.
async function withBrowser(fn) {
  const own = await startBrowser();
  try {
    await fn(own);
  } finally {
    await own.close();
  }
}

const stored = async page => Object.keys(await indexedFiles(page))
                                   .filter(p => p.startsWith('/store/A/') || p === '/store/cg-state').sort();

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

// A disk slow to finish the browser's writes: each write of the page ends `ms` later than it would.
async function slowWrites(page, ms) {
  await page.evaluateOnNewDocument(ms => {
    const complete = Object.getOwnPropertyDescriptor(IDBTransaction.prototype, 'oncomplete');
    Object.defineProperty(IDBTransaction.prototype, 'oncomplete', {
      get() { return complete.get.call(this); },
      set(fn) {
        const slow = this.mode === 'readwrite' && fn ? e => setTimeout(() => fn.call(this, e), ms) : fn;
        complete.set.call(this, slow);
      },
    });
  }, ms);
}

test('the page is still at work while a file it put into A: is being written', () =>
    withBrowser(async b => {  // a storage of its own, A: empty
  const page = await b.newPage();
  await slowWrites(page, 1000);
  await open(page, b.base);
  await page.evaluate(() => { document.getElementById('status').textContent = '…'; });
  await openInto(page, {'SLOW.FNT': record(0x7621)});
  await page.waitForFunction(() => document.getElementById('status').textContent !== '…');
  await settle(page);
  assert.deepEqual(await panelNames(page), ['SLOW.FNT'], 'settled once the panel lists the written file');
  assert.ok(Object.keys(await indexedFiles(page)).includes('/store/A/SLOW.FNT'), 'and the storage holds it');
}));

// A write of the page's origin to a database of its own: how it ends.
async function probeWrite(page) {
  return page.evaluate(() => new Promise(resolve => {
    const r = indexedDB.open('probe', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('s');
    r.onsuccess = () => {
      const tx = r.result.transaction(['s'], 'readwrite');
      tx.objectStore('s').put(new Uint8Array(1000), 'k');
      tx.oncomplete = () => resolve('complete');
      tx.onabort = () => resolve(tx.error && tx.error.name);
    };
  }));
}

// The browser's answer to navigator.storage.persist(), and how many times the page asked.
async function persistAnswers(page, granted) {
  await page.evaluateOnNewDocument(granted => {
    window.persistAsked = 0;
    navigator.storage.persist = async () => (window.persistAsked++, granted);
  }, granted);
}

test('a write the browser refuses leaves the editor going, says what was not kept, and is tried again', () =>
    withBrowser(async b => {  // a quota of its own
  const page = await b.newPage();
  await persistAnswers(page, true);
  // The quota is cut before the page starts (chromium takes a new quota for a running page late).
  await page.goto(b.base + 'notice.html');
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', {origin: b.origin, quotaSize: 1});
  assert.equal(await probeWrite(page), 'QuotaExceededError', 'the browser refuses writes now');
  await open(page, b.base);
  await act(page, register(0x30, 6, 6));  // 登録 returns though the write fails
  assert.match(await page.$eval('#kept', k => k.textContent),
               /Not kept in the browser: the registered characters \(.*full\)\. Delete files of A:/);
  const refused = await indexedFiles(page);
  assert.notDeepEqual(refused['/store/cg-state'], Array.from(await storedState(page)), 'nothing was written');

  await act(page, register(0x31, 7, 7));  // still full: still not kept, and the editor goes on
  assert.match(await page.$eval('#kept', k => k.textContent), /Not kept/);

  await cdp.send('Storage.overrideQuotaForOrigin', {origin: b.origin});  // room again
  await act(page, register(0x32, 8, 8));
  assert.equal(await page.$eval('#kept', k => k.textContent), '', 'the warning goes once all is kept');
  assert.deepEqual((await indexedFiles(page))['/store/cg-state'], Array.from(await storedState(page)),
                   'the next write kept every change');
}));

test('lasting storage is asked for at the first save, and the page says when it is refused', async () => {
  for (const granted of [true, false]) await withBrowser(async b => {
    const page = await b.newPage();
    await persistAnswers(page, granted);
    await open(page, b.base);
    assert.equal(await page.evaluate(() => window.persistAsked), 0, 'nothing asked before a save');
    await act(page, register(0x21));
    await act(page, register(0x22, 1, 1));
    assert.equal(await page.evaluate(() => window.persistAsked), 1, 'asked once, at the first save');
    const kept = await page.$eval('#kept', k => k.textContent);
    if (granted) assert.equal(kept, '');
    else assert.match(kept, /did not grant lasting storage.*private window keeps nothing/);
  });
});

test('storage cleared under the running page: said at once, the work goes on, A: can be downloaded', () =>
    withBrowser(async b => {
  const page = await b.newPage();
  await persistAnswers(page, true);
  await open(page, b.base);
  await openInto(page, {'KEEP.FNT': record(0x7621), 'ALSO.FNT': record(0x7622)});
  await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 2);
  await settle(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', {origin: b.origin, storageTypes: 'indexeddb'});
  await page.waitForFunction(() => /storage for this page was cleared/.test(document.getElementById('kept').textContent),
                             {timeout: 5000});
  await act(page, register(0x23, 2, 2));  // the editor goes on, in memory
  assert.deepEqual(await panelNames(page), ['ALSO.FNT', 'KEEP.FNT']);
  assert.deepEqual(await indexedFiles(page), {}, 'nothing written back into what the user cleared');

  const downloads = b.tempDir();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#kept button');
  const deadline = Date.now() + 10000;
  while (fs.readdirSync(downloads).filter(n => !n.endsWith('.crdownload')).length < 2 && Date.now() < deadline)
    await new Promise(r => setTimeout(r, 100));
  assert.deepEqual(fs.readdirSync(downloads).sort(), ['ALSO.FNT', 'KEEP.FNT']);
  assert.ok(fs.readFileSync(path.join(downloads, 'KEEP.FNT')).equals(record(0x7621)));
}));
