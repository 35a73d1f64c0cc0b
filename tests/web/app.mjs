// SPDX-License-Identifier: MIT
// The page as a web app, in a real chromium against scripts/serve-web.sh: what the server sends
// (compressed files, validators, security headers), the page under its Content-Security-Policy,
// the help (first visit, naming the buttons, Japanese), installing, and starting offline.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import {serveSite} from './site_server.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.MIKERON_SITE || path.join(ROOT, 'build-web/site');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const W = 640, H = 400;

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'mikeron-web-app-'));
let server, browser;

before(async () => {
  server = await serveSite(SITE);
  const args = [`--user-data-dir=${path.join(tmp, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args});
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  fs.rmSync(tmp, {recursive: true, force: true});
});

// A first visit: a browser context of its own (nothing cached, no storage), the page's
// Content-Security-Policy violations counted from the start.
async function visit(base, {lang = null, incognito = true} = {}) {
  // A browser offers to install only from a profile of its own, never from an incognito one.
  const context = incognito ? await browser.createBrowserContext() : browser.defaultBrowserContext();
  const page = await context.newPage();
  if (!incognito) context.close = () => page.close();
  page.on('pageerror', e => console.error('page error:', e.message));
  await page.setViewport({width: 1600, height: 900});
  if (lang) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setUserAgentOverride',
                   {userAgent: await browser.userAgent(), acceptLanguage: lang});
  }
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation',
                              e => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await open(page, base);
  return {context, page};
}

async function open(page, base) {
  await page.goto(base);
  await page.waitForFunction(() => window.mikeron && window.mikeron.firstFrame > 0, {timeout: 20000});
  await settle(page);
}

async function settle(page) {
  await page.waitForFunction(() => window.mikeron.waiting && window.mikeron.pending() === 0,
                             {polling: 10, timeout: 20000});
}

async function at(page, [x, y]) {
  const box = await (await page.$('canvas')).boundingBox();
  return [box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H];
}
const BUTTON = p => [64 * p + 32, 72];  // the middle of menu button p (0 to 9)

async function click(page, xy) {
  await page.mouse.click(...await at(page, xy));
  await settle(page);
}

// One request to the server as a plain HTTP client: status, headers and the body as sent.
function get(base, file, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const u = new URL(base);
    const req = http.request({host: u.hostname, port: u.port, path: file, method, headers}, res => {
      const chunks = [];
      res.on('data', c => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    });
    req.on('error', reject);
    req.end();
  });
}

test('the server sends each file compressed as the browser accepts, with validators and security headers', async () => {
  const cases = [  // file, Accept-Encoding, the encoding sent
    ['/mikeron.wasm', 'gzip, deflate, br', 'br'],
    ['/mikeron.js', 'gzip', 'gzip'],
    ['/', 'br', 'br'],
    ['/manifest.webmanifest', '', undefined],
    ['/font.rom.gz', 'gzip, br', undefined],  // gzipped already: sent as it is, for the page to inflate
  ];
  const inflate = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, undefined: b => b};
  for (const [file, accept, encoding] of cases) {
    const r = await get(server.base, file, {'Accept-Encoding': accept});
    assert.equal(r.status, 200, file);
    assert.equal(r.headers['content-encoding'], encoding, file);
    const want = fs.readFileSync(path.join(SITE, file === '/' ? 'index.html' : file));
    assert.ok(inflate[encoding](r.body).equals(want), `${file}: the file's bytes`);
    assert.equal(r.headers['cache-control'], 'no-cache', file);
    assert.match(r.headers.etag, /^"[0-9a-f]+"$/, file);
    assert.ok(r.headers['last-modified'], file);
    assert.equal(r.headers.vary, 'Accept-Encoding', file);
    const again = await get(server.base, file, {'Accept-Encoding': accept, 'If-None-Match': r.headers.etag});
    assert.equal(again.status, 304, `${file} unchanged`);
    assert.equal(again.body.length, 0);
  }
  const r = await get(server.base, '/index.html');
  assert.equal(r.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal((await get(server.base, '/mikeron.wasm')).headers['content-type'], 'application/wasm');
  assert.equal((await get(server.base, '/manifest.webmanifest')).headers['content-type'], 'application/manifest+json');
  const meta = r.body.toString().match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)[1];
  assert.equal(r.headers['content-security-policy'], `${meta}; frame-ancestors 'none'`);
  for (const [name, value] of [['x-content-type-options', 'nosniff'], ['x-frame-options', 'DENY'],
                               ['referrer-policy', 'no-referrer'], ['cross-origin-opener-policy', 'same-origin'],
                               ['cross-origin-resource-policy', 'same-origin']])
    assert.equal(r.headers[name], value, name);
  assert.ok(r.headers['permissions-policy']);
  // Nothing outside the site, no other methods.
  for (const file of ['/../README.md', '/%2e%2e/README.md', '/nothing.js', '/font.rom'])
    assert.equal((await get(server.base, file)).status, 404, file);
  assert.equal((await get(server.base, '/index.html', {}, 'POST')).status, 405);
  assert.equal((await get(server.base, '/index.html', {}, 'HEAD')).body.length, 0);
});

test('the page runs under its Content-Security-Policy with no violation', async () => {
  const {context, page} = await visit(server.base);
  try {
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', m => m.content);
    assert.match(policy, /^default-src 'none'; script-src 'self' 'sha256-[A-Za-z0-9+/]+=*' 'wasm-unsafe-eval';/);
    // The one script written into the page is the one its hash allows.
    const inline = await page.$$eval('script:not([src])', s => s.map(e => e.textContent));
    assert.equal(inline.length, 1);
    assert.ok(policy.includes(`'sha256-${crypto.createHash('sha256').update(inline[0]).digest('base64')}'`));
    // A dot, the help's naming of a button, a file put into A: and downloaded.
    await click(page, [360, 120]);
    await page.mouse.move(...await at(page, BUTTON(6)));
    await settle(page);
    const src = path.join(tmp, 'csp');
    fs.mkdirSync(src);
    fs.writeFileSync(path.join(src, 'one.fnt'), Buffer.alloc(34, 0x76));
    await (await page.$('input[type=file]')).uploadFile(path.join(src, 'one.fnt'));
    await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 1);
    await page.$eval('a[download]', async a => (await fetch(a.href)).arrayBuffer());
    await page.goto(server.base + 'notice.html');
    await page.goto(server.base);
    await page.waitForFunction(() => window.mikeron.firstFrame > 0);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
  } finally {
    await context.close();
  }
});

test('the help opens on the first visit, closes for good, and is one click away', async () => {
  const {context, page} = await visit(server.base);
  try {
    const visible = () => page.$eval('#help', h => !h.hidden && h.getBoundingClientRect().height > 0);
    assert.ok(await visible(), 'open on the first visit');
    const text = await page.$eval('#help', h => h.textContent);
    for (const words of [/user-character\s+\(gaiji\) editor/, /"\.FNT" file/, /left button sets/,
                         /right button clears/, /first session in five steps/])
      assert.match(text, words);
    assert.equal(await page.$$eval('#help ol li', li => li.length), 5);
    assert.equal(await page.$eval('#help', h => h.lang), 'en');
    // The links lead somewhere: the manual and the notice of what the site redistributes.
    const links = await page.$$eval('#help a', as => as.map(a => a.getAttribute('href')));
    assert.deepEqual(links, ['README.md', 'notice.html']);
    const readme = await get(server.base, '/README.md');
    assert.match(readme.body.toString(), /^# mikeron/m);
    const notice = (await get(server.base, '/notice.html')).body.toString();
    for (const words of ['Shinonome', 'GNU Unifont', 'Yasuyuki Furukawa', 'Paul Hardy', 'Public-Domain',
                         'GNU GENERAL PUBLIC LICENSE', 'Version 2', 'MIT License'])
      assert.ok(notice.includes(words), words);
    await page.click('#help .help-close');
    assert.ok(!(await visible()), 'closed');
    await open(page, server.base);
    assert.ok(!(await visible()), 'still closed after a reload');
    assert.equal(await page.$eval('#help-toggle', b => b.getAttribute('aria-expanded')), 'false');
    await page.click('#help-toggle');
    assert.ok(await visible(), 'one click opens it');
  } finally {
    await context.close();
  }
});

// Where to go, the button to point at, and what the help says of it: the label table's row.
const NAMED = [
  {steps: [], button: 6, en: /^登録 \(tōroku \(register\)\): store the edit grid under a user code/,
   ja: /^登録 \(とうろく\): 編集グリッドを外字コード/},
  {steps: [], button: 9, en: /^FILE: the FILE screen/, ja: /^FILE \(ファイル\): FILE 画面/},
  {steps: [BUTTON(2)], button: 0, en: /^上 \(ue\): shift up, left, right, down$/},
  {steps: [BUTTON(2)], button: 2, en: /^戻る \(modoru \(back\)\): back to the main screen/},
  {steps: [BUTTON(2)], button: 6, en: /^2DOT: the step of a shift in dots/},
  {steps: [BUTTON(3)], button: 2, en: /^参照 \(sanshō\): clear the reference grid, and close$/},
  {steps: [BUTTON(8)], button: 4, en: /^移動 \(idō \(move\)\): the same, then blank the first$/},
  {steps: [BUTTON(8)], button: 6, en: /^実行 \(jikkō\): carry out the chosen operation/},
  {steps: [BUTTON(6)], button: 4, en: /^実行 \(jikkō\): register the edit grid/},
  {steps: [BUTTON(9)], button: 6, en: /^書込 \(kakikomi \(write\)\): button 7: save every user character/},
  {steps: [BUTTON(9)], button: 8, en: /^戻る \(modoru \(back\)\): button 9: back to the main screen/},
];

async function named(page, c) {
  for (const s of c.steps) await click(page, s);
  await page.mouse.move(...await at(page, BUTTON(c.button)));
  await settle(page);
  const said = await page.$eval('#help .button-name', p => p.textContent);
  // Back to the main screen for the next case: the right button leaves any of these screens.
  if (c.steps.length) {
    await page.mouse.move(...await at(page, [320, 240]));
    await page.mouse.click(...await at(page, [320, 240]), {button: 'right'});
    await settle(page);
  }
  return said;
}

test('pointing at a menu button names it, as the README\'s label table does', async () => {
  const {context, page} = await visit(server.base);
  try {
    assert.match(await page.$eval('#help .button-name', p => p.textContent), /Point at a button/);
    for (const c of NAMED) assert.match(await named(page, c), c.en, `${c.steps.length} steps, button ${c.button}`);
    // What the canvas shows, for a screen reader: the menu bar as it stands.
    assert.match(await page.$eval('canvas', c => c.getAttribute('aria-label')),
                 /Japanese.*Menu bar: 反転 合成 移動 消去 参照 呼出 登録 抹消 編集 FILE\./);
  } finally {
    await context.close();
  }
});

test('a Japanese browser gets the help in Japanese, and can switch it to English for good', async () => {
  const {context, page} = await visit(server.base, {lang: 'ja-JP,ja;q=0.9,en;q=0.8'});
  try {
    assert.equal(await page.$eval('#help', h => h.lang), 'ja');
    assert.match(await page.$eval('#help', h => h.textContent), /外字エディター『ミケロン』/);
    assert.equal(await page.$eval('#help-toggle', b => b.textContent), 'ヘルプ');
    for (const c of NAMED.filter(c => c.ja)) assert.match(await named(page, c), c.ja);
    await page.click('#help .help-lang');
    assert.equal(await page.$eval('#help', h => h.lang), 'en');
    await open(page, server.base);
    await page.click('#help-toggle');
    assert.equal(await page.$eval('#help', h => h.lang), 'en', 'the choice is kept');
  } finally {
    await context.close();
  }
});

test('the page says what it is: title, description, icons, languages and the canvas\'s text', async () => {
  const {context, page} = await visit(server.base);
  try {
    assert.match(await page.title(), /mikeron/);
    assert.match(await page.$eval('meta[name=description]', m => m.content), /gaiji/);
    assert.equal(await page.$eval('html', h => h.lang), 'en');
    assert.equal(await page.$eval('canvas', c => c.lang), 'ja');
    assert.equal(await page.$eval('canvas', c => c.getAttribute('role')), 'img');
    assert.match(await page.$eval('canvas', c => c.textContent), /screen/);
    // The favicon is the desktop icon, drawn by make-icon from the character generator's 外.
    const icon = await page.$eval('link[rel=icon][type="image/svg+xml"]', l => l.getAttribute('href'));
    const svg = await get(server.base, '/' + icon, {'Accept-Encoding': ''});
    assert.ok(svg.body.equals(fs.readFileSync(path.join(ROOT, 'data/icons/mikeron.svg'))));
    const png = await get(server.base, '/mikeron-16.png');
    assert.ok(png.body.equals(fs.readFileSync(path.join(ROOT, 'data/icons/mikeron-16.png'))));
  } finally {
    await context.close();
  }
});

// The PNG's width and height from its header.
const pngSize = b => [b.readUInt32BE(16), b.readUInt32BE(20)];

test('the manifest, its icons and the service worker let the browser offer to install the page', async () => {
  const {context, page} = await visit(server.base, {incognito: false});
  try {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const m = JSON.parse(manifest.data);
    assert.equal(m.display, 'standalone');
    for (const icon of m.icons.filter(i => i.type === 'image/png')) {
      const r = await get(server.base, '/' + icon.src);
      assert.equal(r.status, 200, icon.src);
      assert.deepEqual(pngSize(r.body), icon.sizes.split('x').map(Number), icon.src);
    }
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await context.close();
  }
});

// The version the page's service worker keeps.
async function workerVersion(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const channel = new MessageChannel();
    const answer = new Promise(r => { channel.port1.onmessage = e => r(e.data); });
    reg.active.postMessage('version', [channel.port2]);
    return answer;
  });
}
const siteVersion = dir => fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/const VERSION = "([0-9a-f]+)"/)[1];

// A site with a file of the machine's missing, as a host that lost it: the page says which.
for (const [gone, said] of [['font.rom.gz', /cannot load font\.rom\.gz \(404\)/],
                            ['cp932.columns.gz', /cannot load cp932\.columns\.gz \(404\)/],
                            ['mikeron.wasm', /The program cannot start: cannot load mikeron\.wasm \(404\)/]]) {
  test(`a site without ${gone} says so on the page`, async () => {
    const site = path.join(tmp, 'without-' + gone);
    fs.cpSync(SITE, site, {recursive: true});
    for (const f of fs.readdirSync(site)) if (f.startsWith(gone)) fs.rmSync(path.join(site, f));
    const own = await serveSite(site);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(own.base);
      await page.waitForFunction(re => new RegExp(re).test(document.getElementById('status').textContent),
                                 {timeout: 20000}, said.source);
      assert.ok(await page.$eval('#status', s => s.checkVisibility()), 'the panel shows the reason');
      assert.equal(await page.evaluate(() => window.mikeron.firstFrame), 0);
    } finally {
      await context.close();
      await own.close();
    }
  });
}

// The same, in a tab that waited for another: the reason stays when that tab closes and the lock
// comes (the waiting line goes, the reason does not), whichever of the two the page learnt first.
for (const [gone, said] of [['font.rom.gz', /cannot load font\.rom\.gz \(404\)/],
                            ['mikeron.wasm', /The program cannot start: cannot load mikeron\.wasm \(404\)/]]) {
  test(`a tab that waited for the lock keeps saying it cannot start without ${gone}`, async () => {
    const site = path.join(tmp, 'waiting-without-' + gone);
    fs.cpSync(SITE, site, {recursive: true});
    for (const f of fs.readdirSync(site)) if (f.startsWith(gone)) fs.rmSync(path.join(site, f));
    const own = await serveSite(site);
    const context = await browser.createBrowserContext();
    const status = page => page.$eval('#status', s => s.textContent);
    try {
      const first = await context.newPage();
      await first.goto(own.base);
      await first.waitForFunction(() => globalThis.mikeronEarly.granted, {timeout: 20000});
      const second = await context.newPage();
      await second.goto(own.base);
      await second.waitForFunction(re => new RegExp(re).test(document.getElementById('status').textContent),
                                   {timeout: 20000}, said.source);
      assert.equal(await second.evaluate(() => globalThis.mikeronEarly.granted), false);
      await first.close();
      await second.waitForFunction(() => globalThis.mikeronEarly.granted, {timeout: 20000});
      await new Promise(r => setTimeout(r, 200));
      assert.match(await status(second), said);
      assert.ok(await second.$eval('#status', s => s.checkVisibility()), 'the panel shows the reason');
    } finally {
      await context.close();
      await own.close();
    }
  });
}

test('after one visit the page starts with no network, and takes a changed site at once', async () => {
  // A site of its own, to change as a new release would.
  const site = path.join(tmp, 'site');
  fs.cpSync(SITE, site, {recursive: true});
  let own = await serveSite(site);
  const {port, base} = own;
  const {context, page} = await visit(base);
  try {
    assert.equal(await workerVersion(page), siteVersion(site));
    await own.close();
    own = null;
    await open(page, base);  // the server is gone: the page comes from the worker's cache
    assert.equal(await page.$eval('#status', s => s.textContent), '');
    await click(page, [360, 120]);  // and it runs
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);

    // A new release: a changed page, sealed as build-web.sh seals it.
    const index = path.join(site, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<title>NEW '));
    execFileSync('node', [path.join(ROOT, 'web/make_site.mjs'), 'seal', site]);
    own = await serveSite(site, port);
    await open(page, base);
    assert.match(await page.title(), /^NEW /, 'the changed page at the first load');
    await page.waitForFunction(async v => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      return reg.active && !reg.installing && !reg.waiting && (await caches.keys()).length === 1 &&
             (await caches.keys())[0] === 'mikeron-' + v;
    }, {polling: 200, timeout: 20000}, siteVersion(site));
    await own.close();
    own = null;
    await open(page, base);
    assert.match(await page.title(), /^NEW /, 'the new release offline');
  } finally {
    await context.close();
    if (own) await own.close();
  }
});
