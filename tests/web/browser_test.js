// The web page in headless Chromium, driven by puppeteer-core: the first frame shows the
// editing screen, only the editor's keys are taken from the browser and Tab moves the focus,
// the icon is a PNG, a click draws a pixel (the title the program's and its name), a key moves
// the pointer, Ctrl+Z takes the pixel back, a font given to "Open…" opens under its name, SAVE
// keeps it through a reload, "Download" gives the saved file byte for byte, the hidden page
// keeps one rescue file a font, QUIT ends the program and the page offers to start it again
// (without a font it refused), two tabs store each what it changed and ask before replacing
// the other's, a tab replaces only the rescue files it kept itself, a save is done only once
// it is stored and never outside the stored folder, an upload is stored once opened and a
// stored file can be deleted, the end names the rescue file that starting again opens, a
// dropped font opens, loading on a slow line shows its progress and opens a font chosen early,
// 9-dot cells at 4:3 take the pointer where they are drawn, a finger draws and the bar's
// keyboard types on a phone, and an idle page costs no more CPU than a blank one.
// Usage: node browser_test.js SITE_DIR CHROMIUM SOURCE_DIR
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const [site, chromium, sourceDir] = process.argv.slice(2);
const kPalette = {blue: 0x0000aa, red: 0xaa0000, white: 0xffffff};
const kIdleSeconds = 5;
// The renderer's CPU time an idle page may take beyond a blank page's, over kIdleSeconds: well
// under one wake-up a frame (which would cost seconds), above the noise of a quiet page.
const kIdleMarginMs = 150;

const romFont8 = fs.readFileSync(path.join(sourceDir, 'data/rom8x8.bin'));
const romFont16 = fs.readFileSync(path.join(sourceDir, 'data/rom8x16.bin'));

// ---- a static server of the site ----

function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).replace(/^\/+/, '');
    const file = path.join(folder, name || 'index.html');
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- the screen: 80 x 50 cells of 8 x 8 pixels, 1-based as the program counts them ----

async function pixels(page, x, y, width, height) {
  const data = await page.evaluate(
      (x, y, width, height) => {
        return Array.from(window.mirtavon.screenContext.getImageData(x, y, width, height).data);
      },
      x, y, width, height);
  const colours = [];
  for (let n = 0; n < data.length; n += 4) colours.push((data[n] << 16) | (data[n + 1] << 8) | data[n + 2]);
  return colours;
}

const cellPixels = (page, col, row) => pixels(page, (col - 1) * 8, (row - 1) * 8, 8, 8);

// The colour most pixels have.
function commonest(colours) {
  const counts = new Map();
  for (const colour of colours) counts.set(colour, (counts.get(colour) || 0) + 1);
  return [...counts].reduce((best, entry) => (entry[1] > best[1] ? entry : best))[0];
}

// The characters of `count` cells from (col, row) whose background is `background` (by default
// the commonest colour), read by matching each cell's foreground pixels against the ROM's 8 x 8
// glyphs.
async function textAt(page, col, row, count, background) {
  const strip = await pixels(page, (col - 1) * 8, (row - 1) * 8, count * 8, 8);
  if (background === undefined) background = commonest(strip);
  let text = '';
  for (let cell = 0; cell < count; ++cell) {
    const rows = [];
    for (let y = 0; y < 8; ++y) {
      let bits = 0;
      for (let x = 0; x < 8; ++x) bits = (bits << 1) | (strip[y * count * 8 + cell * 8 + x] !== background ? 1 : 0);
      rows.push(bits);
    }
    let code = -1;
    for (let c = 32; c < 127 && code < 0; ++c)
      if (rows.every((bits, y) => romFont8[c * 8 + y] === bits)) code = c;
    text += code < 0 ? '?' : String.fromCharCode(code);
  }
  return text;
}

// The centre of a cell in the page's coordinates.
async function cellCentre(page, col, row) {
  return page.evaluate((col, row) => {
    const host = window.mirtavon;
    const box = document.getElementById('screen').getBoundingClientRect();
    return {
      x: box.left + (((col - 1) * 8 + 4) * box.width) / host.width,
      y: box.top + (((row - 1) * 8 + 4) * box.height) / host.height,
    };
  }, col, row);
}

// Until the program sleeps with nothing queued and no time limit: it has answered all input.
async function settled(page) {
  await page.waitForFunction(() => {
    const host = window.mirtavon;
    return host.firstFrame > 0 && host.wake !== null && host.queue.length === 0 && host.waitingIdle;
  }, {timeout: 10000});
}

// Moves the mouse to the canvas's bottom right pixel, so that the pointer shows on none of the
// cells looked at.
async function park(page) {
  const corner = await page.$eval('#screen', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {x: box.right - 1, y: box.bottom - 1};
  });
  await page.mouse.move(corner.x, corner.y);
  await settled(page);
}

// Clicks a cell, then parks the mouse.
async function clickCell(page, col, row) {
  const at = await cellCentre(page, col, row);
  await page.mouse.click(at.x, at.y);
  await settled(page);
  await park(page);
}

async function moveTo(page, col, row) {
  const at = await cellCentre(page, col, row);
  await page.mouse.move(at.x, at.y);
  await settled(page);
}

async function press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
  await settled(page);
}

const whiteCount = (cell) => cell.filter((colour) => colour === kPalette.white).length;
const statusText = (page, background) => textAt(page, 1, 2, 80, background);

// ---- the fixture: the ROM's 8 x 16 font as a gzipped PSF2 ----

function psf2Font() {
  const header = Buffer.alloc(32);
  [0x864ab572, 0, 32, 0, 256, 16, 16, 8].forEach((field, n) => header.writeUInt32LE(field, n * 4));
  return zlib.gzipSync(Buffer.concat([header, romFont16]));
}

// ---- the checks ----

async function firstFrameShowsTheEditingScreen(page) {
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  const firstFrame = await page.evaluate(() => window.mirtavon.firstFrame);
  console.log(`first frame: ${Math.round(firstFrame)} ms after navigation`);
  assert.equal((await textAt(page, 27, 2, 24, kPalette.blue)), 'CURRENT FONT: [untitled]');
  // The status line's first cell is white on blue, and the grid's top left pixel is empty.
  const status = await cellPixels(page, 27, 2);
  assert.ok(status.includes(kPalette.blue) && status.includes(kPalette.white), 'white on blue');
  assert.equal(await page.evaluate(() => document.title.split(' ')[0]), '[untitled]');
}

// The browser keeps its own keys (zoom, find, the address bar, reload, print, bookmark, Tab)
// and Ctrl+wheel; the editor's keys and the plain wheel go to the program. Tab takes the focus
// out of the canvas and back.
async function onlyTheEditorsKeysAreTaken(page) {
  const taken = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const presses = [
      ['+', {ctrlKey: true}], ['-', {ctrlKey: true}], ['0', {ctrlKey: true}], ['f', {ctrlKey: true}],
      ['l', {ctrlKey: true}], ['r', {ctrlKey: true}], ['p', {ctrlKey: true}], ['d', {ctrlKey: true}],
      ['F5', {}], ['Tab', {}], ['Tab', {shiftKey: true}], ['ArrowRight', {}], ['ArrowLeft', {}], ['z', {ctrlKey: true}],
    ];
    const result = {};
    for (const [key, modifiers] of presses) {
      const event = new KeyboardEvent('keydown', {key, ...modifiers, bubbles: true, cancelable: true});
      canvas.dispatchEvent(event);
      result[`${Object.keys(modifiers).join('+')} ${key}`] = event.defaultPrevented;
    }
    for (const ctrlKey of [true, false]) {
      const wheel = new WheelEvent('wheel', {deltaY: 0.5, ctrlKey, bubbles: true, cancelable: true});
      canvas.dispatchEvent(wheel);
      result[`${ctrlKey ? 'ctrlKey ' : ''}wheel`] = wheel.defaultPrevented;
    }
    return result;
  });
  assert.deepEqual(taken, {
    'ctrlKey +': false, 'ctrlKey -': false, 'ctrlKey 0': false, 'ctrlKey f': false, 'ctrlKey l': false,
    'ctrlKey r': false, 'ctrlKey p': false, 'ctrlKey d': false, ' F5': false, ' Tab': false, 'shiftKey Tab': false,
    ' ArrowRight': true, ' ArrowLeft': true, 'ctrlKey z': true, 'ctrlKey wheel': false, 'wheel': true,
  });
  await settled(page);

  await page.focus('#screen');
  await press(page, 'Tab', 'Shift');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BUTTON', 'Shift+Tab left the canvas');
  await press(page, 'Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab came back to it');
}

// The page's icon is a PNG (the desktop icon's "M" of the ROM font).
async function theIconIsAPng(page) {
  const icon = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="icon"]');
    const response = await fetch(link.href);
    return {ok: response.ok, bytes: Array.from(new Uint8Array(await response.arrayBuffer()))};
  });
  assert.ok(icon.ok, 'the icon is there');
  const png = Buffer.from(icon.bytes);
  assert.deepEqual(png.subarray(0, 8), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), 'a PNG');
  assert.equal(png.toString('latin1', 12, 16), 'IHDR');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [32, 32]);
}

async function helpViewerShowsTheHelpText(page) {
  await press(page, 'F1');
  assert.equal(await textAt(page, 10, 12, 42), 'MIRTAVON - A FONT EDITOR FOR VGA TEXT MODE');
  assert.equal(await textAt(page, 1, 50, 8), '< BACK >');
  await clickCell(page, 4, 50);
  assert.equal(await textAt(page, 27, 2, 24, kPalette.blue), 'CURRENT FONT: [untitled]');
}

async function clickDrawsKeyMovesUndoTakesBack(page) {
  const empty = await cellPixels(page, 11, 5);
  await clickCell(page, 11, 5);
  const drawn = await cellPixels(page, 11, 5);
  assert.notDeepEqual(drawn, empty, 'the click drew the grid pixel');
  assert.equal(await textAt(page, 27, 2, 24, kPalette.red), 'CURRENT FONT: [untitled]', 'the status turns red');
  assert.match(await page.evaluate(() => document.title), /^\[untitled\] \*/);
  assert.match(await page.evaluate(() => document.title), /^\[untitled\] \* \u2014 00h U\+0000.* \u2014 MIRTAVON$/,
               'the program\'s title, then the page\'s name');

  await moveTo(page, 40, 30);
  assert.ok(whiteCount(await cellPixels(page, 40, 30)) >= 32, 'the pointer is under the mouse');
  await press(page, 'ArrowRight');
  assert.ok(whiteCount(await cellPixels(page, 41, 30)) >= 32, 'ArrowRight moved the pointer');
  assert.ok(whiteCount(await cellPixels(page, 40, 30)) < 32, 'and it left its cell');

  await press(page, 'z', 'Control');
  await park(page);
  assert.deepEqual(await cellPixels(page, 11, 5), empty, 'Ctrl+Z took the pixel back');
  assert.equal(await textAt(page, 27, 2, 24, kPalette.blue), 'CURRENT FONT: [untitled]', 'blue again');
}

async function openedFontIsSavedKeptAndDownloaded(page, work, client) {
  const upload = path.join(work, 'fixture.psf.gz');
  fs.writeFileSync(upload, psf2Font());
  const input = await page.$('#file');
  await Promise.all([page.waitForNavigation(), input.uploadFile(upload)]);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: fixture\.psf\.gz/);
  assert.match(new URL(page.url()).search, /font=fixture\.psf\.gz/);

  await clickCell(page, 11, 5);
  const drawn = await cellPixels(page, 11, 5);
  await press(page, 's', 'Control');
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: fixture\.psf\.gz/, 'saved: blue again');
  await page.evaluate(() => window.mirtavon.flush());
  const saved = Buffer.from(await page.evaluate(() => Array.from(window.mirtavon.fs.readFile('/fonts/fixture.psf.gz'))));
  // Saved as it was opened, a gzipped PSF2, with the pixel at the top left of glyph 0.
  const font = zlib.gunzipSync(saved);
  assert.equal(font.readUInt32LE(0), 0x864ab572);
  assert.equal(font[32] & 0x80, 0x80);
  assert.deepEqual(font.subarray(33, 32 + 4096), romFont16.subarray(1));

  await page.reload();
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: fixture\.psf\.gz/, 'reopened after the reload');
  assert.deepEqual(await cellPixels(page, 11, 5), drawn, 'with its saved pixel');

  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#download');
  const file = path.join(downloads, 'fixture.psf.gz');
  for (let n = 0; n < 100 && !fs.existsSync(file); ++n) await new Promise((resolve) => setTimeout(resolve, 100));
  assert.ok(fs.existsSync(file), 'the download arrived');
  assert.deepEqual(fs.readFileSync(file), saved, 'the download is the saved file');
}

// Hides the page behind another tab for a moment, then brings it back once the program has
// answered and its files are stored.
async function hide(page, browser) {
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, {polling: 100});
  await other.close();
  await page.bringToFront();
  await settled(page);
  await page.evaluate(() => window.mirtavon.flush());
}

const storedFiles = (page) => page.evaluate(() => window.mirtavon.fs.readdir('/fonts').filter((name) => name[0] !== '.'));

async function hiddenPageKeepsOneRescueAndAsksBeforeLeaving(page, browser) {
  await clickCell(page, 12, 5);
  await hide(page, browser);
  const rescue = 'fixture-rescue.psf';
  assert.deepEqual((await storedFiles(page)).sort(), [rescue, 'fixture.psf.gz']);
  await clickCell(page, 13, 5);
  await hide(page, browser);
  assert.deepEqual((await storedFiles(page)).sort(), [rescue, 'fixture.psf.gz'], 'one rescue, replaced');
  const kept = await page.evaluate((name) => Array.from(window.mirtavon.fs.readFile(`/fonts/${name}`)), rescue);
  assert.equal(kept.length, 32 + 4096, 'the plain PSF2 inside the gzip stream');
  assert.equal(kept[32], 0xe0, 'the rescue holds the unsaved pixels of the second time');

  let asked = '';
  page.once('dialog', (dialog) => {
    asked = dialog.type();
    dialog.accept();
  });
  await page.reload();
  assert.equal(asked, 'beforeunload', 'the page asked before it went with unsaved changes');
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  assert.deepEqual((await storedFiles(page)).sort(), [rescue, 'fixture.psf.gz'], 'the rescue stayed');
}

async function quitEndsAndOffersToStartAgain(page) {
  const menu = await textAt(page, 1, 46, 80);
  const quit = await cellCentre(page, menu.indexOf('< QUIT >') + 3, 46);
  await page.mouse.click(quit.x, quit.y);
  await page.waitForSelector('#ended.shown', {timeout: 10000});
  assert.equal(await page.$eval('#ended-text', (text) => text.textContent), 'MIRTAVON has ended.');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: fixture\.psf\.gz/);
}

// A file the editor cannot open: the page says why the program ended, and starting again
// opens the editor without it.
async function refusedFontIsNamedAndLeftOut(page, work) {
  const junk = path.join(work, 'junk.bin');
  fs.writeFileSync(junk, 'no font');
  await Promise.all([page.waitForNavigation(), (await page.$('#file')).uploadFile(junk)]);
  await page.waitForSelector('#ended.shown', {timeout: 20000});
  assert.equal(await page.$eval('#ended-text', (text) => text.textContent), 'MIRTAVON has ended: Not a font file: junk.bin');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  assert.equal(await textAt(page, 27, 2, 24, kPalette.blue), 'CURRENT FONT: [untitled]');
}

// Waits until the page's program has drawn its first frame and answered all input.
async function started(page) {
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
}

// The bytes of a file of the stored folder as the page has it.
const storedBytes = (page, name) =>
  page.evaluate((name) => Array.from(window.mirtavon.fs.readFile(`/fonts/${name}`)), name);

// Goes to url, leaving the page's unsaved changes when it asks.
async function leaveUnsaved(page, url) {
  const leave = (dialog) => dialog.accept();
  page.on('dialog', leave);
  try {
    await page.goto(url);
  } finally {
    page.off('dialog', leave);
  }
  await started(page);
}

// Two tabs store what each changed, file by file: a font uploaded in one survives a save in
// the other, and a save over a file that the other tab changed since this one read it asks.
async function twoTabsStoreEachTheirOwnFiles(page, browser, work, url) {
  const other = await browser.newPage();
  try {
    await other.goto(`${url}?font=fixture.psf.gz`);
    await started(other);
    const upload = path.join(work, 'second.psf');
    fs.writeFileSync(upload, zlib.gunzipSync(psf2Font()));
    await page.bringToFront();
    await Promise.all([page.waitForNavigation(), (await page.$('#file')).uploadFile(upload)]);
    await started(page);
    assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: second\.psf/);

    await other.bringToFront();
    await clickCell(other, 14, 5);
    await press(other, 's', 'Control');
    await other.evaluate(() => window.mirtavon.flush());
    await other.reload();
    await started(other);
    const afterSave = await storedFiles(other);
    assert.ok(afterSave.includes('second.psf'), `the upload of the other tab is still stored: ${afterSave}`);
    const saved = await storedBytes(other, 'fixture.psf.gz');

    // Both have fixture.psf.gz as stored now; the other tab saves a change, then this one.
    await page.bringToFront();
    await page.goto(`${url}?font=fixture.psf.gz`);
    await started(page);
    await clickCell(page, 15, 5);
    await other.bringToFront();
    await clickCell(other, 16, 5);
    await press(other, 's', 'Control');
    await other.evaluate(() => window.mirtavon.flush());
    const theirs = await storedBytes(other, 'fixture.psf.gz');
    assert.notDeepEqual(theirs, saved);

    await page.bringToFront();
    let asked = '';
    page.once('dialog', (dialog) => {
      asked = dialog.message();
      dialog.dismiss();
    });
    await press(page, 's', 'Control');
    await page.evaluate(() => window.mirtavon.flush());
    assert.match(asked, /fixture\.psf\.gz was changed in another tab/, 'the save asked before it replaced');
    await other.bringToFront();
    await other.reload();
    await started(other);
    assert.deepEqual(await storedBytes(other, 'fixture.psf.gz'), theirs, 'the other tab\'s save is kept');
    await page.bringToFront();
    await leaveUnsaved(page, `${url}?font=`);
  } finally {
    await other.close();
  }
}

// Until a page behind another tab has answered its being hidden, and its files are stored.
async function answeredHidden(page) {
  await page.waitForFunction(() => {
    const host = window.mirtavon;
    return document.hidden && host.queue.length === 0 && host.waitingIdle;
  }, {polling: 100, timeout: 10000});
  await page.evaluate(() => window.mirtavon.flush());
}

// The bytes of a file as the browser has stored it, null where it has none.
const storedRecord = (page, name) => page.evaluate((name) => new Promise((resolve, reject) => {
  const request = indexedDB.open('mirtavon');
  request.onsuccess = () => {
    const get = request.result.transaction('files').objectStore('files').get(name);
    get.onsuccess = () => {
      request.result.close();
      resolve(get.result ? Array.from(get.result.bytes) : null);
    };
    get.onerror = () => reject(get.error);
  };
  request.onerror = () => reject(request.error);
}), name);

// Each tab replaces only the rescue file it kept itself: a tab on the same font with nothing
// unsaved leaves the other's in place when it is hidden, and a rescue file that another tab
// has open with unsaved changes is not replaced.
async function tabsKeepEachTheirOwnRescue(page, browser, work, url) {
  const upload = path.join(work, 'tabs.psf');
  fs.writeFileSync(upload, zlib.gunzipSync(psf2Font()));
  await page.bringToFront();
  await Promise.all([page.waitForNavigation(), (await page.$('#file')).uploadFile(upload)]);
  await started(page);
  await clickCell(page, 11, 6);
  const rescue = 'tabs-rescue.psf';
  const other = await browser.newPage();
  try {
    await answeredHidden(page);
    const kept = await storedRecord(page, rescue);
    assert.ok(kept, 'the hidden tab kept its unsaved changes');
    await other.goto(`${url}?font=tabs.psf`);
    await started(other);
    await page.bringToFront();
    await answeredHidden(other);
    assert.deepEqual(await storedRecord(other, rescue), kept, 'the tab with nothing unsaved left the other\'s rescue');

    // The other tab opens the rescue file and changes it; this tab, hidden again with more
    // changes, keeps them in a file of its own.
    await other.bringToFront();
    await answeredHidden(page);
    await other.goto(`${url}?font=${rescue}`);
    await started(other);
    await clickCell(other, 13, 6);
    const opened = await storedBytes(other, rescue);
    await page.bringToFront();
    await answeredHidden(other);
    await clickCell(page, 12, 6);
    await other.bringToFront();
    await answeredHidden(page);
    assert.deepEqual(await storedRecord(page, rescue), opened, 'the rescue open with unsaved changes is as it was');
    const again = await storedRecord(page, 'tabs-rescue-2.psf');
    assert.ok(again && again[33] === 0xc0, 'the newer changes are in a rescue file of their own');
    await leaveUnsaved(other, `${url}?font=`);
  } finally {
    await other.close();
  }

  // Hidden once more, the tab keeps its changes over its own rescue file, which the note
  // after QUIT names and Start again opens.
  await hide(page, browser);
  const menu = await textAt(page, 1, 46, 80);
  const quit = await cellCentre(page, menu.indexOf('< QUIT >') + 3, 46);
  await page.mouse.click(quit.x, quit.y);
  await settled(page);
  const proceed = await cellCentre(page, 33, 27);
  await page.mouse.click(proceed.x, proceed.y);
  await page.waitForSelector('#ended.shown', {timeout: 10000});
  assert.equal(await page.$eval('#ended-text', (text) => text.textContent),
               'MIRTAVON has ended. The unsaved changes are in tabs-rescue-2.psf: Start again opens it.');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await started(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: tabs-rescue-2\.psf/);
  const names = (await storedFiles(page)).filter((name) => name.startsWith('tabs')).sort();
  assert.deepEqual(names, ['tabs-rescue-2.psf', 'tabs-rescue-rescue.psf', 'tabs-rescue.psf', 'tabs.psf'],
                   'one rescue a font a tab');
}

// The rows of the screen that hold text, read as textAt reads them on `background`.
async function screenRows(page, background) {
  const rows = [];
  for (let row = 1; row <= 50; ++row) rows.push(await textAt(page, 1, row, 80, background));
  return rows.join('\n');
}

// A browser whose folder the page stored whole before (emscripten's IDBFS: the database
// "/fonts") finds its fonts in the folder stored file by file.
async function wholeFolderStoredBeforeIsKept(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${url}mirtavon.txt`);  // the page's origin, before the page made its database
    await page.evaluate((font) => new Promise((resolve, reject) => {
      const request = indexedDB.open('/fonts', 21);
      request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
      request.onsuccess = () => {
        const transaction = request.result.transaction('FILE_DATA', 'readwrite');
        const store = transaction.objectStore('FILE_DATA');
        store.put({timestamp: new Date(), mode: 0o40777}, '/fonts');
        store.put({timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(font)}, '/fonts/old.psf');
        transaction.oncomplete = () => {
          request.result.close();
          resolve();
        };
        transaction.onabort = () => reject(transaction.error);
      };
    }), Array.from(zlib.gunzipSync(psf2Font())));
    await page.goto(`${url}?font=old.psf`);
    await started(page);
    assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: old\.psf/);
    await page.reload();
    await started(page);
    assert.deepEqual(await storedFiles(page), ['old.psf'], 'stored file by file now');
  } finally {
    await context.close();
  }
}

// A save is done only once the browser has stored it: while the store fails the font stays
// marked unsaved, in the title and the bar, the saving error says what keeps a copy, and the
// page asks before it goes.
async function failedStoreLeavesTheFontUnsaved(page, url) {
  await page.goto(`${url}?font=fixture.psf.gz`);
  await started(page);
  await page.evaluate(() => {
    window.storePut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await clickCell(page, 17, 5);
  await press(page, 's', 'Control');
  assert.match(await screenRows(page, kPalette.red), /storage is full: Download keeps a copy/);
  await press(page, 'Enter');
  assert.match(await page.evaluate(() => document.title), /^fixture\.psf\.gz \*/, 'still unsaved');
  assert.equal(await page.$eval('#name', (name) => name.textContent), 'fixture.psf.gz *');
  assert.match(await page.$eval('#state', (state) => state.textContent), /not stored.*Download keeps a copy/);
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.storePut; });
  let asked = '';
  page.once('dialog', (dialog) => {
    asked = dialog.type();
    dialog.accept();
  });
  await page.goto(`${url}?font=`);
  await started(page);
  assert.equal(asked, 'beforeunload', 'the page asked before it went');
}

// A save outside the stored folder, which the browser would not keep, is refused with why.
async function saveOutsideTheStoredFolderIsRefused(page, url) {
  await page.goto(`${url}?font=fixture.psf.gz`);
  await started(page);
  const menu = await textAt(page, 1, 46, 80);
  const saveAs = await cellCentre(page, menu.indexOf('< SAVE AS >') + 3, 46);
  await page.mouse.click(saveAs.x, saveAs.y);
  await page.keyboard.type('../tmp/x', {delay: 20});  // the name's field blinks: never settled
  await press(page, 'Enter');
  assert.match(await screenRows(page, kPalette.red), /outside \/fonts, the only folder the browser keeps/);
  await press(page, 'Enter');
  assert.equal(await page.evaluate(() => window.mirtavon.exists('/tmp/x.vgx')), false, 'nothing written there');
}

// An upload is stored only once the editor has opened it (junk.bin, refused before, is not),
// and a stored file deleted from the page's list of files is gone after a reload.
async function uploadsStoredOnceOpenedAndFilesDeleted(page, url) {
  await page.goto(`${url}?font=`);
  await started(page);
  const names = await storedFiles(page);
  assert.ok(!names.includes('junk.bin') && names.includes('second.psf'), `stored: ${names}`);
  await page.click('#list');
  page.once('dialog', (dialog) => dialog.accept());
  await page.click('#files-list button[data-name="second.psf"]');
  await page.waitForFunction(() => !document.querySelector('#files-list button[data-name="second.psf"]'));
  await page.reload();
  await started(page);
  assert.ok(!(await storedFiles(page)).includes('second.psf'), 'the deleted file is gone');
}

// The program ends on Esc in a message (here the saving error of a name outside the stored
// folder): the note names the rescue file, moved into the stored folder, "Start again" opens
// it, and the bare address opens the font last worked on.
async function endSaysWhereTheUnsavedChangesWent(page, url) {
  await page.goto(`${url}?font=fixture.psf.gz`);
  await started(page);
  await clickCell(page, 18, 5);
  const menu = await textAt(page, 1, 46, 80);
  const saveAs = await cellCentre(page, menu.indexOf('< SAVE AS >') + 3, 46);
  await page.mouse.click(saveAs.x, saveAs.y);
  await page.keyboard.type('../tmp/y', {delay: 20});
  await press(page, 'Enter');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => /unsaved changes are in/.test(document.getElementById('ended-text').textContent));
  const note = await page.$eval('#ended-text', (text) => text.textContent);
  assert.equal(note, 'MIRTAVON has ended. The unsaved changes are in y-rescue.vgx: Start again opens it.');
  assert.ok((await storedFiles(page)).includes('y-rescue.vgx'), 'the rescue file is in the stored folder');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await started(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: y-rescue\.vgx/);
  await page.goto(url);
  await started(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: y-rescue\.vgx/, 'the bare address: the last font');
}

// A font file dropped on the page opens as one given to "Open…": under its name, in the address.
async function aDroppedFontOpens(page) {
  await Promise.all([page.waitForNavigation(), page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'dropped font.psf.gz'));
    const canvas = document.getElementById('screen');
    for (const type of ['dragenter', 'dragover', 'drop'])
      canvas.dispatchEvent(new DragEvent(type, {dataTransfer: data, bubbles: true, cancelable: true}));
  }, Array.from(psf2Font()))]);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: dropped_font\.psf\.gz/);
  assert.match(new URL(page.url()).search, /font=dropped_font\.psf\.gz/);
}

// On a slow line the page shows how much of the program has come while it loads, and a font
// chosen before the program is ready opens once it is.
async function loadingShowsProgressAndTakesAnEarlyFont(page, url, work) {
  const early = path.join(work, 'early.psf.gz');
  fs.writeFileSync(early, psf2Font());
  await page.emulateNetworkConditions({download: 1024 * 1024, upload: 1024 * 1024, latency: 20});
  try {
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => {
      const loading = document.getElementById('loading');
      return loading && getComputedStyle(loading).display !== 'none' && /[1-9]/.test(loading.textContent);
    }, {timeout: 20000});
    console.log(`loading: ${await page.$eval('#loading', (loading) => loading.textContent)}`);
    assert.equal(await page.evaluate(() => window.mirtavon.firstFrame), 0, 'the program is still loading');
    await Promise.all([page.waitForNavigation({timeout: 30000}), (await page.$('#file')).uploadFile(early)]);
  } finally {
    await page.emulateNetworkConditions(null);
  }
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 30000});
  await settled(page);
  assert.match(await statusText(page, kPalette.blue), /CURRENT FONT: early\.psf\.gz/);
  assert.equal(await page.$eval('#loading', (loading) => getComputedStyle(loading).display), 'none');
}

// In 9-dot cells at 4:3 the screen is 720 x 400 pixels, shown 4:3 in a canvas of as many
// device pixels as it covers; a click on a grid cell still draws that cell's pixel, as the
// page maps the pointer as the window does.
async function nineDotCellsAtFourToThree(page, url) {
  await page.goto(`${url}?dots=9&aspect=1&font=`);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  const shown = await page.evaluate(() => {
    const host = window.mirtavon;
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    // The centre of cell (40, 2), a blank of the status line, in the shown canvas.
    const x = Math.floor((39 * 9 + 4.5) * canvas.width / host.width);
    const y = Math.floor((1 * 8 + 4) * canvas.height / host.height);
    const centre = Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data);
    return {screen: [host.width, host.height], canvas: [canvas.width, canvas.height],
            box: [box.width * devicePixelRatio, box.height * devicePixelRatio], centre};
  });
  assert.deepEqual(shown.screen, [720, 400]);
  assert.ok(Math.abs(shown.canvas[0] / shown.canvas[1] - 4 / 3) < 0.01, `shown ${shown.canvas}`);
  assert.deepEqual(shown.canvas, shown.box.map(Math.round), 'a canvas pixel a device pixel');
  assert.deepEqual(shown.centre.slice(0, 3), [0, 0, 0xaa], 'the shown canvas shows the screen');

  const cell = () => pixels(page, 10 * 9, 4 * 8, 9, 8);
  const before = await cell();
  const ninth = await page.evaluate(() => {
    const host = window.mirtavon;
    const box = document.getElementById('screen').getBoundingClientRect();
    return {x: box.left + ((10 * 9 + 8.5) * box.width) / host.width, y: box.top + ((4 * 8 + 4) * box.height) / host.height};
  });
  // The ninth dot of cell 11, which in 8-dot terms lies beyond the cell's eighth pixel.
  await page.mouse.click(ninth.x, ninth.y);
  await settled(page);
  await park(page);
  assert.match(await page.evaluate(() => document.title), /^\[untitled\] \*/, 'the click drew a pixel');
  assert.notDeepEqual(await cell(), before, 'in the cell under the pointer');
  await press(page, 'z', 'Control');
  assert.deepEqual(await cell(), before, 'and only there');
}

// On a phone-sized touch screen the screen fits the view; the bar's keyboard button gives a
// field whose typed text goes to the program (Q steps to the next character), and a finger
// drawn across the first row of the grid sets its 8 pixels.
async function aFingerDrawsAndTypesOnAPhone(page, url) {
  await page.setViewport({width: 390, height: 700, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await page.goto(`${url}?font=fixture.psf.gz`);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  const width = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().width);
  assert.ok(width > 380 && width <= 390, `the screen is ${width} wide in a view 390 wide`);

  await page.tap('#keyboard');
  await page.waitForFunction(() => document.activeElement.id === 'typed', {timeout: 5000});
  await page.keyboard.sendCharacter('Q');
  await settled(page);
  assert.match(await page.evaluate(() => document.title), /^fixture\.psf\.gz \u2014 01h/, 'Q went to the program');

  const start = await cellCentre(page, 11, 5);
  const end = await cellCentre(page, 18, 5);
  await page.touchscreen.touchStart(start.x, start.y);
  for (let step = 1; step <= 8; ++step)
    await page.touchscreen.touchMove(start.x + ((end.x - start.x) * step) / 8, start.y);
  await page.touchscreen.touchEnd();
  await settled(page);
  assert.match(await page.evaluate(() => document.title), /^fixture\.psf\.gz \* \u2014 01h/, 'the finger drew');

  await press(page, 's', 'Control');
  await page.evaluate(() => window.mirtavon.flush());
  const saved = await page.evaluate(() => Array.from(window.mirtavon.fs.readFile('/fonts/fixture.psf.gz')));
  const font = zlib.gunzipSync(Buffer.from(saved));
  assert.equal(font[32 + 16], 0xff, 'the stroke set the 8 pixels of the first row of glyph 1');
  assert.deepEqual(font.subarray(32 + 17, 32 + 32), romFont16.subarray(17, 32), 'and no other');
  await page.setViewport({width: 1400, height: 1000});
}

// The CPU time of the browser's renderer processes (descendants of pid), in milliseconds.
function rendererCpuMs(pid) {
  const tick = 1000 / 100;  // USER_HZ
  let total = 0;
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      children.set(Number(entry), {
        parent: Number(fields[1]),
        cpu: (Number(fields[11]) + Number(fields[12])) * tick,
        renderer: cmdline.includes('--type=renderer'),
      });
    } catch (e) {
      // a process that ended meanwhile
    }
  }
  const ours = (id) => {
    for (let at = children.get(id); at; at = children.get(at.parent)) if (at.parent === pid) return true;
    return false;
  };
  for (const [id, info] of children) if (info.renderer && ours(id)) total += info.cpu;
  return total;
}

async function idleCpuMs(pid) {
  const before = rendererCpuMs(pid);
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  return rendererCpuMs(pid) - before;
}

async function idlePageDoesNotSpin(page, url, pid) {
  await page.goto('about:blank');
  const blank = await idleCpuMs(pid);
  await page.goto(url);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  await settled(page);
  const idle = await idleCpuMs(pid);
  console.log(`renderer CPU over ${kIdleSeconds} s: ${idle} ms idle in the editor, ${blank} ms on a blank page`);
  assert.ok(idle <= blank + kIdleMarginMs, `the idle page took ${idle} ms of CPU, a blank one ${blank} ms`);
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mirtavon-web-'));
  const server = await serve(path.resolve(site));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--window-size=1400,1000'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args, userDataDir: path.join(work, 'profile'),
    defaultViewport: {width: 1400, height: 1000},
  });
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on('console', (message) => console.log(`page: ${message.text()}`));
    page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
    const client = await page.target().createCDPSession();
    await page.goto(url);
    const checks = [
      ['the first frame shows the editing screen', () => firstFrameShowsTheEditingScreen(page)],
      ['only the editor\'s keys are taken from the browser', () => onlyTheEditorsKeysAreTaken(page)],
      ['the icon is a PNG', () => theIconIsAPng(page)],
      ['the help viewer shows the help text', () => helpViewerShowsTheHelpText(page)],
      ['a click draws, a key moves the pointer, Ctrl+Z undoes', () => clickDrawsKeyMovesUndoTakesBack(page)],
      ['an opened font is saved, kept and downloaded', () => openedFontIsSavedKeptAndDownloaded(page, work, client)],
      ['a hidden page keeps one rescue of the font and asks before it goes',
       () => hiddenPageKeepsOneRescueAndAsksBeforeLeaving(page, browser)],
      ['QUIT ends the program and offers to start again', () => quitEndsAndOffersToStartAgain(page)],
      ['a font the editor refuses is named, and left out when starting again',
       () => refusedFontIsNamedAndLeftOut(page, work)],
      ['two tabs store each their own files, and a save over the other\'s change asks',
       () => twoTabsStoreEachTheirOwnFiles(page, browser, work, url)],
      ['each tab replaces only the rescue file it kept itself',
       () => tabsKeepEachTheirOwnRescue(page, browser, work, url)],
      ['the folder stored whole before is kept', () => wholeFolderStoredBeforeIsKept(browser, url)],
      ['a save is done only once it is stored', () => failedStoreLeavesTheFontUnsaved(page, url)],
      ['a save outside the stored folder is refused', () => saveOutsideTheStoredFolderIsRefused(page, url)],
      ['an upload is stored once opened, and a stored file can be deleted',
       () => uploadsStoredOnceOpenedAndFilesDeleted(page, url)],
      ['the end says where the unsaved changes went, and starting again opens them',
       () => endSaysWhereTheUnsavedChangesWent(page, url)],
      ['a dropped font opens', () => aDroppedFontOpens(page)],
      ['loading shows its progress and takes a font chosen early',
       () => loadingShowsProgressAndTakesAnEarlyFont(page, url, work)],
      ['9-dot cells at 4:3: the click lands in its cell', () => nineDotCellsAtFourToThree(page, url)],
      ['a finger draws and types on a phone', () => aFingerDrawsAndTypesOnAPhone(page, url)],
      ['an idle page does not spin', () => idlePageDoesNotSpin(page, url, browser.process().pid)],
    ];
    for (const [name, check] of checks) {
      try {
        await check();
        console.log(`ok: ${name}`);
      } catch (error) {
        failed = true;
        console.log(`FAIL: ${name}: ${error.message}`);
        break;  // each check starts where the one before it left the page
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  if (failed) process.exit(1);
  console.log('web page: all checks passed');
}

main().catch((error) => {
  console.log(`FAIL: ${error.stack}`);
  process.exit(1);
});
