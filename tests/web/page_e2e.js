// The page in Debian's Chromium, headless, as a user drives it: a reach
// typed and calculated, the results read, the other decimal mark refused,
// stale results marked, the language and the units switched, a calculation
// file opened and saved byte for byte, the report copied, and the sample
// batch run in the worker, its download the command line's output.
//
// Usage: node page_e2e.js SITE_FOLDER TUBRIX_CLI SOURCE_DIR [SCREENSHOT_DIR]
// Exits 77 (skipped) without the built page or without Chromium.
'use strict';
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const assert = require('node:assert/strict');

const [site, cli, source, shots] = process.argv.slice(2);
const CHROMIUM = '/usr/bin/chromium';
if (!site || !cli || !source) {
  console.error('usage: node page_e2e.js SITE_FOLDER TUBRIX_CLI SOURCE_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
if (!fs.existsSync(path.join(site, 'tubrix.js')) || !fs.existsSync(CHROMIUM)) {
  console.log('the built page (scripts/build_web.sh) or Chromium is missing: skipped');
  process.exit(77);
}
let chromium;
try {
  ({ chromium } = require('playwright-core'));
} catch (e) {
  console.log('playwright-core is not installed (npm ci in tests/web): skipped');
  process.exit(77);
}

async function launch(locale, viewport) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tubrix-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    locale,
    viewport,
    acceptDownloads: true,
  });
  context.profile = profile;
  return context;
}

async function close(context) {
  await context.close();
  fs.rmSync(context.profile, { recursive: true, force: true });
}

async function openPage(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // Nothing may be fetched from the network.
  const requests = [];
  page.on('request', (r) => { if (!/^(file|data|blob):/.test(r.url())) requests.push(r.url()); });
  await page.goto('file://' + path.resolve(site, 'index.html'));
  await page.waitForSelector('body[data-ready=true]', { timeout: 30000 });
  page.checks = () => {
    assert.deepEqual(errors, [], 'the page threw');
    assert.deepEqual(requests, [], 'the page fetched from the network');
  };
  return page;
}

// The cells of a CSV line, quotes kept.
function cells(line) {
  const out = [];
  let cell = '';
  let quoted = false;
  for (const c of line) {
    if (c === '"') quoted = !quoted;
    if (c === ',' && !quoted) {
      out.push(cell);
      cell = '';
    } else {
      cell += c;
    }
  }
  out.push(cell);
  return out;
}

const value = (page, row) => page.inputValue('#box' + row);
const text = (page, id) => page.textContent(id);

async function typeReach(page, mark) {
  await page.selectOption('#method', { index: 1 });
  await page.fill('#box1', '1000');
  await page.fill('#box3', `0${mark}1`);
  await page.fill('#box4', `0${mark}013`);
  await page.fill('#box5', '1');
}

async function spanishWithComma() {
  const context = await launch('es-ES', { width: 1366, height: 768 });
  const page = await openPage(context);
  const native = JSON.parse(execFileSync(cli, ['calc', '--json', '--method', '1', 'WN=1000', 'i=0.1', 'n=0.013', 'Q=1'],
    { encoding: 'utf8' }));

  // A reach typed with the comma, calculated with Enter in a box.
  await typeReach(page, ',');
  await page.press('#box5', 'Enter');
  assert.equal(await text(page, '#status'), native.status);
  const depth = Number((await value(page, 6)).replace(',', '.'));
  assert.ok(Math.abs(depth - native.y) <= 1e-9 * native.y, `y ${depth} / ${native.y}`);
  assert.match(await value(page, 6), /^1,10558/);
  assert.ok(await page.$$eval('svg .level.depth', (lines) => lines.length === 1), 'the water line drawn');
  assert.ok(await page.$$eval('#chart svg .curve', (curves) => curves.length >= 4), 'the chart drawn');
  if (shots) await page.screenshot({ path: path.join(shots, 'page-1366x768.png') });

  // The pointer over the chart reads the values at its depth.
  const box = await page.locator('#chart svg').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  assert.match(await text(page, '#chart-readout'), /Q.*=/);

  // An edit leaves the results stale, marked as such.
  await page.fill('#box5', '1,2');
  assert.equal(await text(page, '#status'), 'Datos modificados. Cálculo no realizado');
  assert.ok(await page.$eval('#box6', (b) => b.classList.contains('stale')));

  // The point is not this browser's decimal mark: refused, the box marked.
  await page.fill('#box4', '0.013');
  await page.click('#calculate');
  assert.notEqual(await text(page, '#status'), native.status);
  assert.equal(await page.getAttribute('#box4', 'aria-invalid'), 'true');
  await page.fill('#box4', '0,013');
  await page.fill('#box5', '1');
  await page.click('#calculate');
  assert.equal(await text(page, '#status'), native.status);
  assert.equal(await page.getAttribute('#box4', 'aria-invalid'), 'false');

  // The report copied as the window copies it.
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.click('#report');
  const report = await text(page, '#copied-text');
  assert.ok(report.includes(native.status) && report.includes('1000'), report);

  // English, then the U.S. units: 1000 mm is 39.37 in.
  const spanishCaption = await text(page, '#calculate');
  await page.selectOption('#language', { label: 'English' });
  assert.notEqual(await text(page, '#calculate'), spanishCaption);
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  await page.click('#units');
  assert.ok(await page.isVisible('#units-panel'));
  await page.click('#preset-2');
  await page.click('#units-accept');
  assert.ok(await page.isHidden('#units-panel'));
  const inches = Number((await value(page, 1)).replace(',', '.'));
  assert.ok(Math.abs(inches - 1000 / 25.4) < 1e-6, `WN ${inches} in`); // as many digits as the box shows
  assert.match(await text(page, '#symbol1'), /in/);

  // A calculation file opened and saved again: the same bytes.
  const file = path.join(source, 'tests/data/method1.Tubrix');
  await page.setInputFiles('#open-file', file);
  await page.waitForFunction(() => document.getElementById('box0').value === 'Colector Norte');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  assert.equal(download.suggestedFilename(), 'Colector Norte.Tubrix');
  assert.deepEqual(fs.readFileSync(await download.path()), fs.readFileSync(file));
  page.checks();
  await close(context);
}

async function sampleBatch() {
  const context = await launch('en-US', { width: 1366, height: 768 });
  const page = await openPage(context);
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  const input = path.join(source, 'help/lote-ejemplo.csv');
  // The sample holds a refused reach: the command line exits 1 and writes every row.
  const expected = spawnSync(cli, ['batch', input, '-o', '-']).stdout;
  assert.ok(expected.length > 0);
  await page.click('#batch');
  await page.setInputFiles('#batch-file', input);
  await page.waitForSelector('#batch-download:not([hidden])', { timeout: 30000 });
  assert.equal(await page.getAttribute('#batch-progress', 'value'), '1');
  assert.match(await text(page, '#batch-summary'), /6/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#batch-download')]);
  // The same rows and cells; numbers to 1e-12, as the two builds' C
  // libraries may differ in a last bit.
  const got = fs.readFileSync(await download.path(), 'utf8').split('\r\n');
  const want = expected.toString('utf8').split('\r\n');
  assert.equal(got.length, want.length);
  // A residual is a difference of terms of order one that cancel: compared absolutely.
  const residual = cells(want[0]).map((name) => name.startsWith('Res'));
  for (let k = 0; k < want.length; ++k) {
    const [a, b] = [cells(got[k]), cells(want[k])];
    assert.equal(a.length, b.length, `line ${k + 1}`);
    a.forEach((cell, c) => {
      const [x, y] = [Number(cell), Number(b[c])];
      if (cell !== b[c]) {
        const scale = residual[c] ? 1 : Math.max(Math.abs(x), Math.abs(y));
        assert.ok(cell !== '' && Number.isFinite(x) && Math.abs(x - y) <= 1e-12 * scale,
          `line ${k + 1}, cell ${c + 1}: ${cell} / ${b[c]}`);
      }
    });
  }

  // The same panel sizes each reach of a file as `tubrix-cli size IN.csv` does.
  const reaches = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tubrix-size-')), 'tramos.csv');
  fs.writeFileSync(reaches, 'id,Q,n,i,Qmin,vmin\r\nA,1,0.013,0.1,,\r\nB,0.35,0.013,0.5,0.01,0.6\r\nC,9,0.013,0.1,,\r\n');
  const sized = spawnSync(cli, ['size', reaches, '-o', '-']).stdout.toString('utf8').split('\r\n');
  assert.ok(sized.length > 3);
  const before = await page.getAttribute('#batch-download', 'href');
  await page.check('#batch-sizing');
  await page.setInputFiles('#batch-file', reaches);
  await page.waitForFunction((old) => {
    const link = document.getElementById('batch-download');
    return !link.hidden && link.getAttribute('href') !== old;
  }, before, { timeout: 30000 });
  const [sizing] = await Promise.all([page.waitForEvent('download'), page.click('#batch-download')]);
  assert.match(sizing.suggestedFilename(), /_dimensionado\.csv$/);
  const rows = fs.readFileSync(await sizing.path(), 'utf8').split('\r\n');
  assert.equal(rows.length, sized.length);
  for (let k = 0; k < sized.length; ++k) {
    const [a, b] = [cells(rows[k]), cells(sized[k])];
    assert.equal(a.length, b.length, `sized line ${k + 1}`);
    a.forEach((cell, c) => {
      const [x, y] = [Number(cell), Number(b[c])];
      assert.ok(cell === b[c] || Math.abs(x - y) <= 1e-12 * Math.max(Math.abs(x), Math.abs(y)),
        `sized line ${k + 1}, cell ${c + 1}: ${cell} / ${b[c]}`);
    });
  }
  page.checks();
  await close(context);
}

async function phone() {
  const context = await launch('es-ES', { width: 390, height: 844 });
  const page = await openPage(context);
  await typeReach(page, ',');
  await page.click('#calculate');
  // One column: the sheet's right column below its left one, nothing wider than the screen.
  const [left, right] = await page.$$eval('.group', (g) => [g[0], g[1]].map((e) => e.getBoundingClientRect().toJSON()));
  assert.ok(right.top >= left.bottom - 1, 'the right column below the left');
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  if (shots) {
    await page.screenshot({ path: path.join(shots, 'page-390x844.png') });
    await page.screenshot({ path: path.join(shots, 'page-390x844-full.png'), fullPage: true });
  }
  // Every control is reached by the keyboard and has a name.
  const unnamed = await page.$$eval('input:not([type=file]):not([hidden]), select, button', (controls) =>
    controls.filter((c) => !c.closest('[hidden]') && !(c.labels && c.labels.length) &&
      !c.getAttribute('aria-label') && !c.textContent.trim()).map((c) => c.id));
  assert.deepEqual(unnamed, [], 'controls without a label');
  page.checks();
  await close(context);
}

(async () => {
  await spanishWithComma();
  await sampleBatch();
  await phone();
  console.log('the page: calculated, refused, stale, English, U.S. units, file round trip, report, batch, phone');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
