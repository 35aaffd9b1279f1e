// The time from navigation to the web page's first frame (performance.now() when the program
// first draws into the canvas), over LOADS loads in one headless Chromium, each in a fresh page,
// beside the floor: a page that draws a canvas of the program's size once, loaded as often in
// the same browser, turn about with the program's page. Prints the medians and their ratio.
// Usage: node web_first_frame.js SITE_DIR CHROMIUM LOADS
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [site, chromium, loads] = process.argv.slice(2);

// The floor: a canvas the size of the program's, drawn once as soon as the page runs, with the
// time of that frame where the program's page keeps its own (window.mirtavon.firstFrame).
const kFloorPage = `<!doctype html><html><head><meta charset="utf-8"><title>floor</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="400"></canvas><script>
const context = document.getElementById('screen').getContext('2d');
context.fillStyle = '#0000aa';
context.fillRect(0, 0, 640, 400);
requestAnimationFrame(() => { window.mirtavon = {firstFrame: performance.now()}; });
</script></body></html>`;

// The time of the first frame of the page at address, loaded in a fresh page.
async function firstFrame(browser, address) {
  const page = await browser.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.mirtavon && window.mirtavon.firstFrame > 0, {timeout: 20000});
  const time = await page.evaluate(() => window.mirtavon.firstFrame);
  await page.close();
  return time;
}

function summary(what, times) {
  times.sort((a, b) => a - b);
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`${what} over ${times.length} loads: median ${ms(median(times))}, ` +
              `least ${ms(times[0])}, most ${ms(times[times.length - 1])}`);
}

const median = (sorted) => sorted.length % 2 ? sorted[sorted.length >> 1]
                                             : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;

async function main() {
  const folder = path.resolve(site);
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/+/, '') || 'index.html';
    if (name === 'floor.html') {
      response.writeHead(200, {'Content-Type': 'text/html'}).end(kFloorPage);
      return;
    }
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
  const floor = [];
  try {
    const site = `http://127.0.0.1:${server.address().port}`;
    for (let n = 0; n < Number(loads); ++n) {
      floor.push(await firstFrame(browser, `${site}/floor.html`));
      times.push(await firstFrame(browser, `${site}/`));
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  summary('first frame after navigation', times);
  summary('floor (a canvas drawn once)', floor);
  console.log(`first frame / floor: ${(median(times) / median(floor)).toFixed(2)}x`);
}

main().catch((error) => {
  console.log(error.stack);
  process.exit(1);
});
