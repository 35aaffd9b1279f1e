// The time from navigation to the web page's first frame (performance.now() when the program
// first draws into the canvas), over LOADS loads in one headless Chromium, each in a fresh page.
// Usage: node web_first_frame.js SITE_DIR CHROMIUM LOADS
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [site, chromium, loads] = process.argv.slice(2);

async function main() {
  const folder = path.resolve(site);
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mirtavon-web-bench-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                          userDataDir: path.join(work, 'profile')});
  const times = [];
  try {
    for (let n = 0; n < Number(loads); ++n) {
      const page = await browser.newPage();
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
      times.push(await page.evaluate(() => window.mirtavon.firstFrame));
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  times.sort((a, b) => a - b);
  const ms = (value) => `${value.toFixed(0)} ms`;
  console.log(`first frame after navigation over ${times.length} loads: median ${ms(times[times.length >> 1])}, ` +
              `least ${ms(times[0])}, most ${ms(times[times.length - 1])}`);
}

main().catch((error) => {
  console.log(error.stack);
  process.exit(1);
});
