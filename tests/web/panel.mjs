// SPDX-License-Identifier: MIT
// The file panel in a real chromium: what it refuses to put into A: and why, what it says of a
// ".FNT" that is no sound font file, sizes, and a file opened under a name A: already holds.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {open, panelFile, panelNames, record, settle, startBrowser, statusText} from './page_tools.mjs';

const FNT = process.env.MIKERON_FNT_BIN || path.join(path.dirname(process.env.MIKERON_BIN || 'build/mikeron'),
                                                   'mikeron-fnt');

// What mikeron-fnt info says is wrong with a file: its problem lines.
function infoProblems(dir, name, bytes) {
  fs.writeFileSync(path.join(dir, name), bytes);
  const out = spawnSync(FNT, ['info', path.join(dir, name)], {encoding: 'utf8'}).stdout;
  return out.split('\n').filter(l => l.startsWith('problem: ')).map(l => l.slice(9));
}

let b, page;
const answers = [], asked = [];  // the user's answers to the page's questions, and the questions
before(async () => {
  b = await startBrowser();
  page = await b.newPage();
  page.on('dialog', d => {
    asked.push(d.message());
    answers.shift() ? d.accept() : d.dismiss();
  });
  await open(page, b.base);
});
after(async () => { if (b) await b.close(); });

async function openInto(files) {
  const dir = b.tempDir();
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  await page.evaluate(() => { document.getElementById('status').textContent = '…'; });
  await (await page.$('input[type=file]')).uploadFile(...Object.keys(files).map(n => path.join(dir, n)));
  await page.waitForFunction(() => document.getElementById('status').textContent !== '…');
  await settle(page);
}

const sizes = () => page.$$eval('#files li', lis => Object.fromEntries(
    lis.map(li => [li.querySelector('a').download, li.querySelector('.size').textContent])));

test('the panel refuses device names and files that are no .FNT, and says what is wrong with a .FNT', async () => {
  const sound = {'good.fnt': record(0x7622),
                 'big.fnt': Buffer.concat(Array.from({length: 100}, (_, i) => record(i < 94 ? 0x7621 + i : 0x7721 + i - 94)))};
  const unsound = {
    'short.fnt': Buffer.concat([record(0x7623), Buffer.alloc(5)]),
    'outside.fnt': Buffer.concat([record(0x7621), record(0x3021), record(0x7721)]),
    'twice.fnt': Buffer.concat([record(0x7624), record(0x7625, 0), record(0x7624)]),
  };
  await openInto({
    ...sound, ...unsound,
    'CON.FNT': record(0x7621), 'nul.fnt': record(0x7621), 'lpt1.fnt': record(0x7621), 'aux': record(0x7621),
    'photo.jpg': Buffer.from('\xff\xd8\xff\xe0'), 'readme.txt': Buffer.from('hello'),
  });
  assert.deepEqual(await panelNames(page), ['BIG.FNT', 'GOOD.FNT', 'OUTSIDE.FNT', 'SHORT.FNT', 'TWICE.FNT']);
  const status = await statusText(page);
  const lines = [
    /^A name DOS keeps for a device \(.*\): CON\.FNT, nul\.fnt, lpt1\.fnt, aux$/m,
    /^Not a \.FNT font file: photo\.jpg, readme\.txt$/m,
  ];
  for (const line of lines) assert.match(status, line);
  // Each unsound file as mikeron-fnt info tells it.
  const dir = b.tempDir();
  for (const [name, bytes] of Object.entries(unsound)) {
    const problems = infoProblems(dir, name, bytes);
    assert.ok(problems.length, `mikeron-fnt info finds ${name} unsound`);
    const line = `A:${name.toUpperCase()} is not a sound font file: ${problems.join('; ')}.`;
    assert.ok(status.split('\n').includes(line), `the page says "${line}" in:\n${status}`);
  }
  assert.doesNotMatch(status, /GOOD|BIG/, 'sound files are not talked about');
  for (const [name, bytes] of Object.entries(sound)) assert.deepEqual(infoProblems(dir, name, bytes), [], name);
  assert.deepEqual(await sizes(), {'BIG.FNT': '3.3 KB, 100 characters', 'GOOD.FNT': '34 bytes, 1 character',
                                   'OUTSIDE.FNT': '102 bytes, 3 characters', 'SHORT.FNT': '39 bytes',
                                   'TWICE.FNT': '102 bytes, 3 characters'});
});

test('a file opened under a name A: holds replaces it only when the user says so, or keeps both', async () => {
  const old = await panelFile(page, 'GOOD.FNT'), newer = record(0x7625, 0x0F), newest = record(0x7626, 0xF0);
  const cases = [
    {answer: false, bytes: newer, names: ['GOOD.FNT', 'GOOD~1.FNT'], said: /Kept both: good\.fnt is A:GOOD~1\.FNT\./,
     files: {'GOOD.FNT': old, 'GOOD~1.FNT': newer}},
    {answer: false, bytes: newer, names: ['GOOD.FNT', 'GOOD~1.FNT', 'GOOD~2.FNT'], said: /A:GOOD~2\.FNT/,
     files: {'GOOD~2.FNT': newer}},
    {answer: true, bytes: newest, names: ['GOOD.FNT', 'GOOD~1.FNT', 'GOOD~2.FNT'], said: /Replaced A:GOOD\.FNT/,
     files: {'GOOD.FNT': newest, 'GOOD~1.FNT': newer}},
  ];
  for (const c of cases) {
    asked.length = 0;
    answers.push(c.answer);
    await openInto({'good.fnt': c.bytes});
    assert.equal(asked.length, 1, 'asked once');
    assert.match(asked[0], /A: already holds GOOD\.FNT \(34 bytes, 1 character\)\. Replace it/);
    assert.deepEqual((await panelNames(page)).filter(n => n.startsWith('GOOD')), c.names);
    assert.match(await statusText(page), c.said);
    for (const [name, bytes] of Object.entries(c.files)) assert.ok((await panelFile(page, name)).equals(bytes), name);
  }
  // The same through a reload: all was kept.
  await open(page, b.base);
  assert.deepEqual((await panelNames(page)).filter(n => n.startsWith('GOOD')), cases[2].names);
});
