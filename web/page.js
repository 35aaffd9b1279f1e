// The page around MIRTAVON: the canvas it draws into, the queue of input it takes, the folder
// of fonts stored in the browser, and the buttons that bring fonts in and out.
//
// The program runs as one long call that sleeps by unwinding to the browser; nothing here ever
// calls into it. Input is queued (PageHost.queue) and the program takes it when it looks; the
// program calls the host's methods (next, wait, picture, draw, title, keepBegin, keepEnd, end).
'use strict';

(() => {
  const kFolder = '/fonts';             // the folder stored in the browser (IDBFS), the current one
  const kProgramFolder = '/mirtavon';   // where the help text lies, beside the program
  const kRequest = {pointer: 1, button: 2, wheel: 3, key: 4, hidden: 5};
  const kSyncDelayMs = 200;             // files written are stored this long after the last write
  const kKeptStore = 'mirtavon-kept';   // localStorage: the file kept for each font while hidden
  const kOutputLines = 3;               // the program's last lines that the note shows

  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');

  class PageHost {
    constructor() {
      this.context = canvas.getContext('2d', {alpha: false});
      // The screen's own pixels: the canvas itself, or at 4:3 a canvas of their own, from
      // which the shown one is drawn (present).
      this.screen = canvas;
      this.screenContext = this.context;
      this.stretchSource = document.createElement('canvas');
      this.enlarged = document.createElement('canvas');
      this.presenting = false;
      this.width = 640;
      this.height = 400;
      this.scale = 1;            // device pixels a screen pixel across
      this.queue = [];
      this.wake = null;          // resolves the program's sleep
      this.wakeTimer = 0;
      this.waitingIdle = false;  // the program sleeps until input, with no time limit
      this.fs = null;            // the module's FS, once it is made
      this.fit = params.get('fit') === '1';
      this.shownHeight = 400;
      this.fontName = '';
      this.unsaved = false;
      this.ended = false;
      this.leaving = false;      // the page goes away on purpose: nothing to ask
      this.syncing = null;       // the promise of the store under way
      this.syncAgain = false;
      this.syncTimer = 0;
      this.kept = {};
      try {
        this.kept = JSON.parse(localStorage.getItem(kKeptStore) || '{}');
      } catch (e) {
        this.kept = {};
      }
      this.keptBefore = null;
      this.firstFrame = 0;       // performance.now() of the first frame drawn
      this.output = [];          // the lines the program wrote, the last few of them
      this.exitCode = null;      // once the program has ended
    }

    // ---- from the page ----

    // Queues a request and wakes the program if it sleeps. A pointer move with no button held
    // replaces one still waiting, so a fast mouse leaves the program one position to take, not
    // a backlog; with a button held every move is kept, so that a stroke follows the path.
    queueRequest(kind, fields, text, held = false) {
      const last = this.queue[this.queue.length - 1];
      if (kind === kRequest.pointer && !held && last && last.kind === kind) last.fields = fields;
      else this.queue.push({kind, fields, text});
      this.wakeUp();
    }

    wakeUp() {
      if (!this.wake) return;
      const wake = this.wake;
      this.wake = null;
      this.waitingIdle = false;
      clearTimeout(this.wakeTimer);
      wake();
    }

    // ---- from the program ----

    next() { return this.queue.shift() || null; }

    // The program sleeps: until a request is queued, or timeoutMs has passed (-1: no time
    // limit). 0 only hands the browser a turn.
    wait(timeoutMs) {
      return new Promise((resolve) => {
        if (timeoutMs === 0) {
          setTimeout(resolve, 0);
        } else if (this.queue.length > 0) {
          resolve();
        } else {
          this.wake = resolve;
          this.waitingIdle = timeoutMs < 0;
          if (timeoutMs > 0) this.wakeTimer = setTimeout(() => this.wakeUp(), timeoutMs);
        }
      });
    }

    // The picture is `width` x `height` pixels, shown `shownHeight` high (4:3 when asked for).
    // Shown at its own height, the canvas holds the screen's pixels and the browser scales it;
    // stretched, the screen's pixels go to a canvas of their own, and the shown canvas is as
    // large as it is shown, in device pixels (present).
    picture(width, height, shownHeight) {
      this.width = width;
      this.height = height;
      this.shownHeight = shownHeight;
      this.screen = shownHeight === height ? canvas : this.stretchSource;
      this.screen.width = width;
      this.screen.height = height;
      this.screenContext = this.screen.getContext('2d', {alpha: false, willReadFrequently: this.screen !== canvas});
      this.layout();
    }

    stretched() { return this.screen !== canvas; }

    // Draws the stretched picture as the window does: scaled up by whole pixels, then smoothly
    // to its shown size, so that an edge between two pixels blends over one device pixel at most.
    present() {
      this.presenting = false;
      const whole = Math.max(1, Math.ceil(this.scale));
      this.enlarged.width = this.width * whole;
      this.enlarged.height = this.height * whole;
      const enlarged = this.enlarged.getContext('2d', {alpha: false});
      enlarged.imageSmoothingEnabled = false;
      enlarged.drawImage(this.screen, 0, 0, this.enlarged.width, this.enlarged.height);
      this.context.imageSmoothingEnabled = true;
      this.context.imageSmoothingQuality = 'high';
      this.context.drawImage(this.enlarged, 0, 0, canvas.width, canvas.height);
    }

    // Once the program has drawn all it draws now: when it next hands the browser a turn.
    presentSoon() {
      if (this.presenting) return;
      this.presenting = true;
      queueMicrotask(() => this.present());
    }

    // Pixels x..x+w-1, y..y+h-1 of the `width` wide picture at heap[start], 0x00RRGGBB.
    draw(heap, start, width, x, y, w, h) {
      const image = this.screenContext.createImageData(w, h);
      const out = new Uint32Array(image.data.buffer);  // RGBA bytes: 0xAABBGGRR in each word
      for (let row = 0; row < h; ++row) {
        let from = start + (y + row) * width + x;
        let to = row * w;
        for (let col = 0; col < w; ++col) {
          const p = heap[from++];
          out[to++] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >> 16) & 0xff);
        }
      }
      this.screenContext.putImageData(image, x, y);
      if (this.stretched()) this.presentSoon();
      if (!this.firstFrame) {
        this.firstFrame = performance.now();
        console.log(`mirtavon: first frame ${Math.round(this.firstFrame)} ms after navigation`);
      }
    }

    // The program's title: "NAME[ *] — ...", the font's file name and a mark of unsaved changes.
    title(text) {
      document.title = text;
      const parsed = /^(.*?)( \*)? \u2014 /.exec(text);
      this.fontName = parsed ? parsed[1] : text;
      this.unsaved = Boolean(parsed && parsed[2]);
      document.getElementById('name').textContent = this.fontName;
      const stored = this.fontPath() !== null;
      document.getElementById('download').disabled = !stored;
      if (stored && params.get('font') !== this.fontName) {
        params.set('font', this.fontName);
        history.replaceState(null, '', `?${params}`);
      }
    }

    // The page was hidden and the program keeps its unsaved font: the file kept for this font
    // the last time goes first, so that each font has one.
    keepBegin() {
      const previous = this.kept[this.fontName];
      if (previous && this.exists(previous)) this.fs.unlink(previous);
      this.keptBefore = this.keptPlaces();
    }

    keepEnd() {
      const now = this.keptPlaces();
      const written = [...now].filter((path) => !this.keptBefore.has(path));
      if (written.length > 0) {
        this.kept[this.fontName] = written[0];
        localStorage.setItem(kKeptStore, JSON.stringify(this.kept));
      }
      this.keptBefore = null;
      this.sync();
    }

    // The program ends: its files are stored, and the page says so.
    async end() {
      this.ended = true;
      await this.flush();
      this.showEnded('MIRTAVON has ended.');
    }

    // ---- the page's own ----

    // A line the program wrote on its standard output or error.
    wrote(line) {
      console.log(line);
      this.output.push(line);
      if (this.output.length > kOutputLines) this.output.shift();
    }

    // The program has ended with `code`: after a failure the note gives what it last wrote.
    async exited(code) {
      this.exitCode = code;
      await this.flush();
      this.showEnded(code === 0 ? 'MIRTAVON has ended.' : `MIRTAVON has ended: ${this.output.join(' ')}`);
    }

    showEnded(text) {
      this.ended = true;
      document.getElementById('ended-text').textContent = text;
      document.getElementById('ended').classList.add('shown');
    }

    // The canvas at the largest whole number of device pixels a pixel that fits the view, or,
    // where none fits or a fit is asked for (?fit=1), as large as fits, its pixels kept sharp.
    layout() {
      const view = document.getElementById('view');
      const ratio = window.devicePixelRatio || 1;
      const room = {width: view.clientWidth * ratio, height: view.clientHeight * ratio};
      const shown = {width: this.width, height: this.shownHeight};
      let scale = Math.floor(Math.min(room.width / shown.width, room.height / shown.height));
      if (scale < 1 || this.fit) scale = Math.min(room.width / shown.width, room.height / shown.height);
      this.scale = scale;
      const size = {width: Math.max(1, Math.round(shown.width * scale)), height: Math.max(1, Math.round(shown.height * scale))};
      canvas.style.width = `${size.width / ratio}px`;
      canvas.style.height = `${size.height / ratio}px`;
      if (this.stretched()) {
        canvas.width = size.width;
        canvas.height = size.height;
        this.present();
      }
    }

    // The screen pixel under a mouse event.
    pixelAt(event) {
      const box = canvas.getBoundingClientRect();
      const x = Math.floor(((event.clientX - box.left) * this.width) / box.width);
      const y = Math.floor(((event.clientY - box.top) * this.height) / box.height);
      return [Math.min(Math.max(x, 0), this.width - 1), Math.min(Math.max(y, 0), this.height - 1)];
    }

    exists(path) { return this.fs.analyzePath(path).exists; }

    // The current font's file, where the page can give it: in the current folder or the stored one.
    fontPath() {
      if (!this.fs || !this.fontName) return null;
      for (const folder of [this.fs.cwd(), kFolder]) {
        const path = `${folder}/${this.fontName}`;
        if (this.exists(path) && this.fs.isFile(this.fs.stat(path).mode)) return path;
      }
      return null;
    }

    // The files of the folders where the program keeps unsaved fonts: the current one, the
    // stored one, the user's state folder and the temporary one.
    keptPlaces() {
      const files = new Set();
      const home = '/home/web_user';
      for (const folder of [this.fs.cwd(), kFolder, `${home}/.local/state/mirtavon`, '/tmp']) {
        if (!this.exists(folder)) continue;
        for (const name of this.fs.readdir(folder)) {
          const path = `${folder}/${name}`;
          if (this.fs.isFile(this.fs.stat(path).mode)) files.add(path);
        }
      }
      return files;
    }

    // Stores the folder in the browser now; a store asked for while one runs follows it.
    sync() {
      clearTimeout(this.syncTimer);
      this.syncTimer = 0;
      if (this.syncing) {
        this.syncAgain = true;
        return this.syncing;
      }
      document.getElementById('state').textContent = 'storing…';
      this.syncing = new Promise((resolve) => {
        this.fs.syncfs(false, (error) => {
          document.getElementById('state').textContent = error ? `not stored: ${error}` : '';
          this.syncing = null;
          if (this.syncAgain) {
            this.syncAgain = false;
            this.sync().then(resolve);
          } else {
            resolve();
          }
        });
      });
      return this.syncing;
    }

    // A file changed: stored a moment after the last change.
    changed() {
      clearTimeout(this.syncTimer);
      this.syncTimer = setTimeout(() => this.sync(), kSyncDelayMs);
    }

    // Every change of the folder stored.
    flush() {
      if (!this.fs) return Promise.resolve();
      if (this.syncTimer || this.syncing) return this.sync();
      return Promise.resolve();
    }
  }

  const host = new PageHost();
  window.mirtavon = host;  // for the browser's console and the page's tests

  // ---- input from the page ----

  // The driver's buttons of MouseEvent.button: those the program takes are 0, 1 and 2.
  canvas.addEventListener('mousemove', (event) => {
    host.queueRequest(kRequest.pointer, host.pixelAt(event), undefined, event.buttons !== 0);
  });
  canvas.addEventListener('mousedown', (event) => {
    canvas.focus();
    event.preventDefault();
    host.queueRequest(kRequest.button, [event.button, 1, ...host.pixelAt(event)]);
  });
  window.addEventListener('mouseup', (event) => {
    host.queueRequest(kRequest.button, [event.button, 0, ...host.pixelAt(event)]);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    host.queueRequest(kRequest.wheel, [Math.round(event.deltaY * 100), event.deltaMode]);
  }, {passive: false});

  // Alt+Enter and F11 switch the page to fullscreen and back; F12 and the system's own keys
  // (with Meta) stay the browser's; every other key goes to the program.
  document.addEventListener('keydown', (event) => {
    if (host.ended || event.metaKey || event.key === 'F12') return;
    if (event.target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) return;
    event.preventDefault();
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      if (!event.repeat) toggleFullscreen();
      return;
    }
    host.queueRequest(kRequest.key, [event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0, event.shiftKey ? 1 : 0], event.key);
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById('view').requestFullscreen();
  }

  window.addEventListener('resize', () => host.layout());
  // The program's exit ends its call with an ExitStatus, which nothing is left to catch.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && !host.ended && !host.leaving) host.queueRequest(kRequest.hidden, []);
  });
  window.addEventListener('beforeunload', (event) => {
    if (!host.unsaved || host.ended || host.leaving) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // ---- fonts in and out ----

  // A name for the stored folder made of the file's own: no folder in it, no leading dot.
  function storedName(name) {
    const safe = name.replace(/[^A-Za-z0-9._+-]/g, '_').replace(/^\.+/, '');
    return safe || 'font';
  }

  // The page starts again, opening `name` of the stored folder.
  function reopen(name) {
    params.set('font', name);
    host.leaving = true;
    location.search = `?${params}`;
  }

  document.getElementById('open').addEventListener('click', () => document.getElementById('file').click());
  document.getElementById('file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file || !host.fs) return;
    if (host.unsaved && !confirm('The font has unsaved changes. Open the new font all the same?')) return;
    const name = storedName(file.name);
    const path = `${kFolder}/${name}`;
    if (host.exists(path) && !confirm(`${name} is in the browser's folder already. Replace it?`)) return;
    host.fs.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    host.changed();
    await host.flush();
    reopen(name);
  });

  document.getElementById('download').addEventListener('click', () => {
    const path = host.fontPath();
    if (!path) return;
    if (host.unsaved && !confirm('The font has unsaved changes; the file is the font as last saved. Download it?'))
      return;
    const blob = new Blob([host.fs.readFile(path)], {type: 'application/octet-stream'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = host.fontName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // After a failure (a font the program refused) it starts again without the font.
  document.getElementById('again').addEventListener('click', () => {
    if (host.exitCode) params.delete('font');
    host.leaving = true;
    location.href = `${location.pathname}?${params}`;
  });

  // ---- the program ----

  // Before the program runs: the stored folder read back and made current, the help text put
  // beside the program (which finds its own folder through /proc/self/exe), and every change
  // of a file noted, so that it is stored.
  function prepareFiles(module, help) {
    const fs = module.FS;
    host.fs = fs;
    fs.mkdir(kFolder);
    fs.mount(fs.filesystems.IDBFS, {}, kFolder);
    fs.mkdir(kProgramFolder);
    if (help) fs.writeFile(`${kProgramFolder}/mirtavon.txt`, help);
    fs.symlink(`${kProgramFolder}/mirtavon`, '/proc/self/exe');
    for (const call of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate', 'symlink']) {
      const original = fs[call];
      fs[call] = function noted(...args) {
        const result = original.apply(this, args);
        host.changed();
        return result;
      };
    }
    module.addRunDependency('stored-fonts');
    fs.syncfs(true, (error) => {
      if (error) console.warn(`mirtavon: the stored fonts could not be read: ${error}`);
      fs.chdir(kFolder);
      module.removeRunDependency('stored-fonts');
    });
  }

  // The command line: the font named in the address (?font=NAME), the cells' width (?dots=9)
  // and the aspect (?aspect=1).
  function commandLine() {
    const args = [];
    if (params.get('dots') === '9') args.push('--dots', '9');
    if (params.get('aspect') === '1') args.push('--aspect');
    const font = params.get('font');
    if (font && !font.startsWith('-') && !font.startsWith('/')) args.push(storedName(font));
    return args;
  }

  async function start() {
    let help = null;
    try {
      const response = await fetch('mirtavon.txt');
      if (response.ok) help = new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      help = null;  // the help viewer then says that there is none
    }
    host.layout();
    canvas.focus();
    createMirtavon({
      host,
      arguments: commandLine(),
      stdin: () => null,  // no terminal: the program reads no keys from standard input
      print: (text) => host.wrote(text),
      printErr: (text) => host.wrote(text),
      preRun: [(module) => prepareFiles(module, help)],
      onExit: (code) => host.exited(code),
      onAbort: (what) => host.showEnded(`MIRTAVON stopped: ${what}`),
    });
  }

  start();
})();
