// SPDX-License-Identifier: MIT
// A disk image opened into the page in a real chromium: it becomes drive B: (after one start
// again), the program loads and saves a set inside it, and the panel gives the changed image
// back under its own name, which mtools reads and fsck.fat finds clean.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {act, button, editCell, open, place, record, settle, startBrowser, statusText,
        storedState} from './page_tools.mjs';

const tools = ['/usr/sbin/mkfs.fat', '/usr/sbin/fsck.fat', '/usr/bin/mcopy', '/usr/bin/mmd'];
const missing = tools.filter(t => !fs.existsSync(t));
const env = {...process.env, MTOOLS_SKIP_CHECK: '1'};

let b;
before(async () => { if (!missing.length) b = await startBrowser(); });
after(async () => { if (b) await b.close(); });

// A 2HD floppy with \FONTS\MYSET.FNT holding one record.
function floppy(dir) {
  const img = path.join(dir, 'GAME.HDM');
  fs.writeFileSync(path.join(dir, 'MYSET.FNT'), record(0x7621, 0x3C));
  execFileSync('truncate', ['-s', '1261568', img]);
  execFileSync(tools[0], ['-S', '1024', '-s', '1', '-F', '12', '-r', '192', '-M', '0xFE', '-g', '2/8', img],
               {stdio: 'ignore'});
  execFileSync(tools[3], ['-i', img, '::FONTS'], {env});
  execFileSync(tools[2], ['-i', img, path.join(dir, 'MYSET.FNT'), '::FONTS/MYSET.FNT'], {env});
  return img;
}

const DRIVE = {click: [116, 136]}, DRIVE_B = {click: [132, 136]};
const cell = k => ({click: [40 + 96 * (k % 6) + 40, 176 + 32 * Math.floor(k / 6) + 8]});

test('an opened disk image becomes B:, is loaded from and saved into, and comes back clean', {skip: missing.length ? 'needs ' + missing.join(', ') : false}, async () => {
  const dir = b.tempDir();
  const img = floppy(dir);
  const page = await b.newPage();
  const asked = [];
  page.on('dialog', d => { asked.push(d.message()); d.accept(); });
  await open(page, b.base);
  // The first image asks to start again, and the page starts with B: over it.
  const restarted = page.waitForNavigation({timeout: 30000});
  await (await page.$('input[type=file]')).uploadFile(img);
  await restarted;
  await page.waitForFunction(() => window.mikeron && window.mikeron.firstFrame > 0, {timeout: 30000});
  await settle(page);
  assert.match(asked.join('\n'), /GAME\.HDM becomes drive B: when the page starts again/);
  await page.waitForSelector('#image a[download="GAME.HDM"]');

  // FILE, the drive chooser, B:, the directory FONTS, MYSET, 読込.
  await act(page, [button(9), DRIVE, DRIVE_B, cell(0), cell(1), button(7), button(8)]);
  const loaded = await storedState(page);
  assert.deepEqual(loaded.subarray(2, 34), record(0x7621, 0x3C).subarray(2), 'MYSET loaded from B:');

  // A dot registered under 0x7622, then 書込 into the image.
  await act(page, [editCell(5, 5), button(6), place(0x22), button(4), button(6), button(9), button(6), button(8)]);
  const state = await storedState(page);
  const original = fs.readFileSync(img);
  let bytes = original;
  for (let tries = 0; tries < 100 && bytes.equals(original); tries++) {
    await new Promise(r => setTimeout(r, 100));
    bytes = Buffer.from(await page.$eval('#image a[download="GAME.HDM"]', async a =>
      Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()))));
  }
  const back = path.join(dir, 'BACK.HDM');
  fs.writeFileSync(back, bytes);
  const saved = execFileSync(tools[2], ['-n', '-i', back, '::FONTS/MYSET.FNT', '-'], {env});
  assert.deepEqual(saved, Buffer.concat([state.subarray(0, 34), state.subarray(34, 68)]),
                   'the two codes saved, as the program holds them');
  const fsck = spawnSync(tools[1], ['-n', back], {encoding: 'utf8'});
  assert.equal(fsck.status, 0, fsck.stdout + fsck.stderr);

  // A file that is no disk image is refused, said so, and B: stays as it was.
  fs.writeFileSync(path.join(dir, 'BAD.HDM'), Buffer.alloc(1000, 0x41));
  await page.evaluate(() => { document.getElementById('status').textContent = '…'; });
  await (await page.$('input[type=file]')).uploadFile(path.join(dir, 'BAD.HDM'));
  await page.waitForFunction(() => document.getElementById('status').textContent !== '…');
  assert.match(await statusText(page), /BAD\.HDM is not a disk image mikeron can use: not a directory, and not a disk image/);
  assert.deepEqual(await page.$$eval('#image a[download]', as => as.map(a => a.download)), ['GAME.HDM']);
  await page.close();
});
