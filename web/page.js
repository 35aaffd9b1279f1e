// The page around MIRTAVON: the canvas it draws into, the queue of input it takes, the folder
// of fonts stored in the browser, and the buttons that bring fonts in and out.
//
// The program runs as one long call that sleeps by unwinding to the browser; nothing here ever
// calls into it. Input is queued (PageHost.queue) and the program takes it when it looks; the
// program calls the host's methods (next, wait, picture, draw, title, keepBegin, keepEnd, end).
'use strict';

(() => {
  const kFolder = '/fonts';             // the folder stored in the browser, the current one
  const kDatabase = 'mirtavon';         // IndexedDB: the stored folder's files, a record each
  const kFiles = 'files';
  const kUploads = 'uploads';           // a font uploaded, until the page that opens it takes it
  const kWholeFolder = 'FILE_DATA';     // the folder as emscripten's IDBFS stored it, in database kFolder
  const kProgramFolder = '/mirtavon';   // where the help text lies, beside the program
  const kRequest = {pointer: 1, button: 2, wheel: 3, key: 4, hidden: 5};
  const kSyncDelayMs = 200;             // files written are stored this long after the last write
  const kKeptStore = 'mirtavon-kept';   // localStorage: the files kept while hidden, {tab, font, file} each
  const kUnsavedStore = 'mirtavon-unsaved';  // localStorage: the font with unsaved changes in each tab
  const kTabStore = 'mirtavon-tab';     // sessionStorage: this tab's id, the same after a reload
  const kLastFont = 'mirtavon-last';    // localStorage: the stored font last worked on
  const kRescued = 'Unsaved changes written to ';  // the program's line when it kept a rescue file
  const kOutputLines = 3;               // the program's last lines that the note shows

  // How the store of a file ended, as a save is told it (platform/files.cpp).
  const kStored = {done: 0, full: 1, changed: 2, failed: 3, outside: 4};

  const params = new URLSearchParams(location.search);

  // A stamp no other store of a file has: each stored version of a file has its own.
  const newVersion = () => `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;

  // What the page keeps in localStorage under key, or fallback where it holds nothing readable.
  function remembered(key, fallback) {
    try {
      return JSON.parse(localStorage.getItem(key)) ?? fallback;
    } catch (e) {
      return fallback;
    }
  }

  // This tab's id: drawn once, and kept in sessionStorage, so that a reload is the same tab.
  function tabId() {
    let id = sessionStorage.getItem(kTabStore);
    if (!id) {
      id = newVersion();
      sessionStorage.setItem(kTabStore, id);
    }
    return id;
  }

  // The stored folder in IndexedDB: one record a file or folder, {path, bytes, mode, version},
  // the path inside the folder. Each tab writes the records of what it changed alone, and only
  // over the version it read: a record that another tab stored since is not replaced unasked.
  class StoredFolder {
    constructor() {
      this.db = null;
      this.made = false;  // the database was made by this page: the folder stored before is copied in
      this.opening = null;
    }

    // Opens the database once; a second call has the same promise.
    open() {
      this.opening = this.opening || new Promise((resolve, reject) => {
        const request = indexedDB.open(kDatabase, 1);
        request.onupgradeneeded = () => {
          this.made = true;
          request.result.createObjectStore(kFiles, {keyPath: 'path'});
          request.result.createObjectStore(kUploads, {keyPath: 'name'});
        };
        request.onsuccess = () => {
          this.db = request.result;
          resolve();
        };
        request.onerror = () => reject(request.error);
      });
      return this.opening;
    }

    // Runs work(store, outcome) in a transaction of the files; resolves with outcome.value once
    // it is committed, rejects with the error that undid it.
    transact(mode, work, records = kFiles) {
      return new Promise((resolve, reject) => {
        const outcome = {value: undefined, error: null};
        let transaction = null;
        try {
          transaction = this.db.transaction(records, mode);
          transaction.oncomplete = () => resolve(outcome.value);
          transaction.onabort = () => reject(outcome.error || transaction.error);
          work(transaction.objectStore(records), outcome, transaction);
        } catch (error) {
          outcome.error = error;
          if (transaction) transaction.abort();
          else reject(error);
        }
      });
    }

    all() {
      return this.transact('readonly', (store, outcome) => {
        const request = store.getAll();
        request.onsuccess = () => { outcome.value = request.result; };
      });
    }

    // Stores record unless the stored one is not the version `expected` (undefined: none was
    // read): {done: true}, or {changed: version} with the version that another tab stored.
    replace(record, expected) {
      return this.transact('readwrite', (store, outcome, transaction) => {
        const request = store.get(record.path);
        request.onsuccess = () => {
          const found = request.result;
          if (found && found.version !== expected) {
            outcome.value = {changed: found.version};
            return;
          }
          try {
            store.put(record);
            outcome.value = {done: true};
          } catch (error) {
            outcome.error = error;
            transaction.abort();
          }
        };
      });
    }

    // The folder as the page stored it before, whole, with emscripten's IDBFS (the database
    // kFolder, its records the absolute paths' {timestamp, mode, contents}), copied in; the
    // old database stays as it was.
    async copyWholeFolder() {
      const known = indexedDB.databases ? await indexedDB.databases() : [];
      if (!known.some((database) => database.name === kFolder)) return;
      const old = await new Promise((resolve, reject) => {
        const request = indexedDB.open(kFolder);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      try {
        if (!old.objectStoreNames.contains(kWholeFolder)) return;
        const entries = await new Promise((resolve, reject) => {
          const transaction = old.transaction(kWholeFolder, 'readonly');
          const keys = transaction.objectStore(kWholeFolder).getAllKeys();
          const values = transaction.objectStore(kWholeFolder).getAll();
          transaction.oncomplete = () => resolve(keys.result.map((key, n) => [key, values.result[n]]));
          transaction.onabort = () => reject(transaction.error);
        });
        await this.transact('readwrite', (store) => {
          for (const [key, entry] of entries) {
            if (typeof key !== 'string' || !key.startsWith(`${kFolder}/`) || !entry) continue;
            const record = {path: key.slice(kFolder.length + 1), mode: entry.mode, version: newVersion()};
            if (entry.contents) record.bytes = new Uint8Array(entry.contents);
            else if ((entry.mode & 0o170000) === 0o040000) record.folder = true;
            else continue;
            store.put(record);
          }
        });
      } finally {
        old.close();
      }
    }

    // Keeps an uploaded font {name, bytes} for the page that opens it.
    putUpload(upload) { return this.transact('readwrite', (store) => store.put(upload), kUploads); }

    // The uploaded font of that name, taken away; undefined where there is none.
    takeUpload(name) {
      return this.transact('readwrite', (store, outcome) => {
        const request = store.get(name);
        request.onsuccess = () => {
          outcome.value = request.result;
          store.delete(name);
        };
      }, kUploads);
    }

    // Removes the record of path if it is still the version `expected`.
    remove(path, expected) {
      return this.transact('readwrite', (store) => {
        const request = store.get(path);
        request.onsuccess = () => {
          if (request.result && request.result.version === expected) store.delete(path);
        };
      });
    }
  }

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
      this.ready = false;        // the program is loaded and its files are read back
      this.early = null;         // a font chosen before then
      this.fit = params.get('fit') === '1';
      this.shownHeight = 400;
      this.fontName = '';
      this.unsaved = false;
      this.ended = false;
      this.leaving = false;      // the page goes away on purpose: nothing to ask
      this.syncing = null;       // the promise of the store under way
      this.syncAgain = false;
      this.syncTimer = 0;
      this.folder = new StoredFolder();
      this.seen = new Map();       // the version of each stored path (inside kFolder) this tab read or wrote
      this.changes = new Set();    // the paths changed since they were last stored
      this.unstored = new Map();   // the paths whose store failed, with how (kStored)
      this.upload = null;          // the font uploaded, stored once the editor has opened it
      this.tab = tabId();
      this.keptBefore = null;    // the files of the places of rescue files, while the font is kept
      this.firstFrame = 0;       // performance.now() of the first frame drawn
      this.output = [];          // the lines the program wrote, the last few of them
      this.exitCode = null;      // once the program has ended
      this.rescued = null;       // the rescue file the program wrote as it ended
      this.names = null;         // the promise of the characters' names, once first asked for
      this.nameOf = new Map();   // the code point's name, once they are in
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

    // The names of the Unicode characters (mirtavon-names.gz, gzipped: the code point in
    // hexadecimal and the name, a line each), fetched when the program first asks for one
    // (page_names.cpp); a list that cannot be had leaves the characters unnamed.
    loadNames() {
      if (!this.names) {
        this.names = fetch('mirtavon-names.gz')
            .then((response) => (response.ok ? new Response(response.body.pipeThrough(new DecompressionStream('gzip'))).text() : ''))
            .catch(() => '')
            .then((text) => {
              for (const line of text.split('\n')) {
                const space = line.indexOf(' ');
                if (space > 0) this.nameOf.set(parseInt(line.slice(0, space), 16), line.slice(space + 1));
              }
            });
      }
      return this.names;
    }

    name(c) {
      return this.nameOf.get(c);
    }

    // The program's title: "NAME[ *] — ...", the font's file name and a mark of unsaved changes;
    // the page's title is it and the program's name.
    title(text) {
      document.title = `${text} \u2014 MIRTAVON`;
      const parsed = /^(.*?)( \*)? \u2014 /.exec(text);
      this.fontName = parsed ? parsed[1] : text;
      this.unsaved = Boolean(parsed && parsed[2]);
      this.noteUnsaved();
      document.getElementById('name').textContent = this.unsaved ? `${this.fontName} *` : this.fontName;
      if (this.upload && this.fontName === this.upload) {
        this.noteChange(`${kFolder}/${this.upload}`);
        this.upload = null;
      }
      const stored = this.fontPath() !== null;
      document.getElementById('download').disabled = !stored;
      if (stored) localStorage.setItem(kLastFont, this.fontName);
      if (stored && params.get('font') !== this.fontName) {
        params.set('font', this.fontName);
        history.replaceState(null, '', `?${params}`);
      }
    }

    // The page was hidden and the program keeps its unsaved font (it writes nothing when
    // nothing is unsaved): a rescue file written now takes the place of the one this tab kept
    // for the same font the last time, so that each font has one a tab.
    keepBegin() { this.keptBefore = this.keptPlaces(); }

    keepEnd() {
      const written = [...this.keptPlaces()].find((path) => !this.keptBefore.has(path));
      this.keptBefore = null;
      if (written) this.replaceKept(written);
      this.sync();
    }

    // The file just written goes over the one this tab kept for the font before (under its
    // name, where it lies in the same folder), unless some tab has that one open with unsaved
    // changes. Another tab's rescue files are never touched.
    replaceKept(written) {
      const records = remembered(kKeptStore, []);
      const kept = Array.isArray(records) ? records : [];
      const mine = kept.findIndex((record) => record.tab === this.tab && record.font === this.fontName);
      let file = written;
      if (mine >= 0) {
        const previous = kept[mine].file;
        if (this.exists(previous) && !this.unsavedInSomeTab(previous)) {
          if (previous.slice(0, previous.lastIndexOf('/')) === written.slice(0, written.lastIndexOf('/'))) {
            this.fs.rename(written, previous);
            file = previous;
          } else {
            this.fs.unlink(previous);
          }
        }
        kept.splice(mine, 1);
      }
      kept.push({tab: this.tab, font: this.fontName, file});
      localStorage.setItem(kKeptStore, JSON.stringify(kept));
      if (this.rescued && this.absolute(this.rescued) === written) this.rescued = file;
    }

    // Whether the font at path (absolute) has unsaved changes in this tab or another.
    unsavedInSomeTab(path) { return Object.values(remembered(kUnsavedStore, {})).includes(path); }

    // Tells the other tabs which font has unsaved changes in this one, if any; none once the
    // program has ended or the page is gone.
    noteUnsaved(shown = true) {
      const unsaved = remembered(kUnsavedStore, {});
      if (shown && this.unsaved && !this.ended && this.fs) unsaved[this.tab] = this.absolute(this.fontName);
      else delete unsaved[this.tab];
      localStorage.setItem(kUnsavedStore, JSON.stringify(unsaved));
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
      if (line.startsWith(kRescued)) this.rescued = line.slice(kRescued.length);
      this.output.push(line);
      if (this.output.length > kOutputLines) this.output.shift();
    }

    // The program has ended with `code`: after a failure the note gives what it last wrote.
    // The note says where the unsaved changes went, and "Start again" opens that file.
    async exited(code) {
      this.exitCode = code;
      if (this.rescued) this.rescued = this.keepRescue(this.rescued);
      await this.flush();
      const lines = this.output.filter((line) => !line.startsWith(kRescued));
      let text = code === 0 || lines.length === 0 ? 'MIRTAVON has ended.' : `MIRTAVON has ended: ${lines.join(' ')}`;
      if (this.rescued) text += ` The unsaved changes are in ${this.rescued}: Start again opens it.`;
      this.showEnded(text);
    }

    // The name inside the stored folder of the rescue file written under name: one written
    // elsewhere (beside a font saved outside it) is moved in, under the first free name.
    keepRescue(name) {
      const path = this.absolute(name);
      if (!this.exists(path)) return null;
      if (this.storedPath(path)) return path.slice(kFolder.length + 1);
      const base = path.slice(path.lastIndexOf('/') + 1);
      const dot = base.indexOf('.') > 0 ? base.indexOf('.') : base.length;
      let free = base;
      for (let n = 2; this.exists(`${kFolder}/${free}`); ++n) free = `${base.slice(0, dot)}-${n}${base.slice(dot)}`;
      this.fs.writeFile(`${kFolder}/${free}`, this.fs.readFile(path));
      this.fs.unlink(path);
      return free;
    }

    showEnded(text) {
      this.ended = true;
      this.noteUnsaved();
      document.getElementById('ended-text').textContent = text;
      document.getElementById('ended').classList.add('shown');
    }

    // The canvas at the largest whole number of device pixels a pixel that fits the view, or,
    // where none fits, a fit is asked for (?fit=1) or the view is smaller than the screen's
    // pixels (a phone's, whose device pixels would show it a third as wide), as large as fits,
    // its pixels kept sharp.
    layout() {
      const view = document.getElementById('view');
      const ratio = window.devicePixelRatio || 1;
      const room = {width: view.clientWidth * ratio, height: view.clientHeight * ratio};
      const shown = {width: this.width, height: this.shownHeight};
      const small = view.clientWidth < shown.width || view.clientHeight < shown.height;
      let scale = Math.floor(Math.min(room.width / shown.width, room.height / shown.height));
      if (scale < 1 || this.fit || small) scale = Math.min(room.width / shown.width, room.height / shown.height);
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

    // The absolute path of name, "." and ".." taken away.
    absolute(name) {
      const parts = [];
      for (const part of (name.startsWith('/') ? name : `${this.fs.cwd()}/${name}`).split('/')) {
        if (part === '..') parts.pop();
        else if (part !== '' && part !== '.') parts.push(part);
      }
      return `/${parts.join('/')}`;
    }

    // Whether path (absolute) lies in the stored folder.
    storedPath(path) { return path.startsWith(`${kFolder}/`); }

    // Reads the stored folder back into kFolder, noting each file's version.
    async load() {
      await this.folder.open();
      if (this.folder.made) await this.folder.copyWholeFolder();
      const records = await this.folder.all();
      records.sort((a, b) => (a.path < b.path ? -1 : 1));  // a folder before what it holds
      for (const record of records) {
        const path = `${kFolder}/${record.path}`;
        this.makeFolders(path.slice(0, path.lastIndexOf('/')));
        if (record.folder) this.makeFolders(path);
        else this.fs.writeFile(path, record.bytes);
        this.seen.set(record.path, record.version);
      }
      const font = params.get('font');
      const upload = font ? await this.folder.takeUpload(font) : undefined;
      if (upload) {
        this.fs.writeFile(`${kFolder}/${upload.name}`, upload.bytes);
        this.upload = upload.name;
      }
    }

    makeFolders(path) {
      let at = '';
      for (const part of path.split('/').filter(Boolean)) {
        at += `/${part}`;
        if (!this.exists(at)) this.fs.mkdir(at);
      }
    }

    // A file or folder changed (an absolute path or one from the current folder): stored a
    // moment after the last change. A folder renamed changes all it holds, under both names.
    noteChange(name) {
      const path = this.absolute(name);
      if (!this.storedPath(path)) return;
      this.changes.add(path);
      const inside = `${path.slice(kFolder.length + 1)}/`;
      for (const seen of this.seen.keys()) if (seen.startsWith(inside)) this.changes.add(`${kFolder}/${seen}`);
      if (this.exists(path) && this.fs.isDir(this.fs.stat(path).mode))
        for (const entry of this.fs.readdir(path)) if (entry !== '.' && entry !== '..') this.noteChange(`${path}/${entry}`);
      this.changed();
    }

    // Stores the changed files now; a store asked for while one runs follows it.
    sync() {
      clearTimeout(this.syncTimer);
      this.syncTimer = 0;
      if (this.syncing) {
        this.syncAgain = true;
        return this.syncing;
      }
      document.getElementById('state').textContent = 'storing…';
      this.syncing = this.storeChanges().then(() => {
        this.syncing = null;
        this.showStored();
      });
      return this.syncing;
    }

    // Stores each changed path, and those changed meanwhile.
    async storeChanges() {
      do {
        this.syncAgain = false;
        const paths = [...this.changes];
        this.changes.clear();
        for (const path of paths) {
          const result = await this.storeFile(path);
          if (result === kStored.done) this.unstored.delete(path);
          else this.unstored.set(path, result);
        }
      } while (this.syncAgain || this.changes.size > 0);
    }

    // Stores what path is now: a file or a folder is written over the version this tab read
    // (asking first where another tab stored it since), one removed goes from the store only if
    // this tab read the version stored, and a link is not stored.
    async storeFile(path) {
      const name = path.slice(kFolder.length + 1);
      try {
        if (!this.exists(path)) {
          if (this.seen.has(name)) await this.folder.remove(name, this.seen.get(name));
          this.seen.delete(name);
          return kStored.done;
        }
        const info = this.fs.lstat(path);
        const record = {path: name, mode: info.mode, version: newVersion()};
        if (this.fs.isFile(info.mode)) record.bytes = this.fs.readFile(path);
        else if (this.fs.isDir(info.mode)) record.folder = true;
        else return kStored.done;
        let expected = this.seen.get(name);
        for (;;) {
          const outcome = await this.folder.replace(record, expected);
          if (outcome.done) break;
          if (record.folder) return kStored.done;  // the folder is stored already
          if (!confirm(`${name} was changed in another tab since this tab read it. Replace it with this tab's?`))
            return kStored.changed;
          expected = outcome.changed;
        }
        this.seen.set(name, record.version);
        return kStored.done;
      } catch (error) {
        console.warn(`mirtavon: ${name} was not stored: ${error}`);
        return error && error.name === 'QuotaExceededError' ? kStored.full : kStored.failed;
      }
    }

    // Whether a save under path is kept: only inside the stored folder (platform/files.cpp).
    keeps(path) { return this.storedPath(this.absolute(path)); }

    // The program saved path: stored now, and the save done only once it is (kStored).
    async store(path) {
      const full = this.absolute(path);
      this.changes.add(full);
      await this.sync();
      return this.unstored.get(full) || kStored.done;
    }

    // Whether leaving the page loses work: unsaved changes, or a file that is not stored.
    losing() { return !this.leaving && ((this.unsaved && !this.ended) || this.unstored.size > 0); }

    // The bar says which files are not stored, and what keeps them.
    showStored() {
      const names = [...this.unstored.keys()].map((path) => path.slice(kFolder.length + 1));
      document.getElementById('state').textContent =
          names.length > 0 ? `not stored in the browser: ${names.join(', ')}. Download keeps a copy.` : '';
    }

    // A file changed: stored a moment after the last change.
    changed() {
      clearTimeout(this.syncTimer);
      this.syncTimer = setTimeout(() => this.sync(), kSyncDelayMs);
    }

    // Every change of the folder stored.
    flush() {
      if (!this.fs) return Promise.resolve();
      if (this.syncTimer || this.syncing || this.changes.size > 0) return this.sync();
      return Promise.resolve();
    }
  }

  const host = new PageHost();
  window.mirtavon = host;  // for the browser's console and the page's tests

  // ---- input from the page ----

  // The keys the editor takes, as "Ctrl+Shift+KEY" names them (KeyboardEvent.key, a letter in
  // capitals): those of the help text, with Ctrl+Shift+S for F12, and the two of fullscreen.
  const kEditorKeys = new Set([
    'Enter', 'Backspace', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
    'PageUp', 'PageDown', 'Home', 'End', 'F1', 'F2', 'F4', 'F9', 'F10',
    'Ctrl+O', 'Ctrl+S', 'Ctrl+Y', 'Ctrl+Z', 'Ctrl+Shift+S',
    'F11', 'Alt+Enter',
  ]);

  // The name of a press in kEditorKeys: Shift counts only with Ctrl (Shift+arrow is the arrow).
  function pressName(event) {
    const key = event.key.length === 1 ? event.key.toUpperCase() : event.key;
    return `${event.ctrlKey ? 'Ctrl+' : ''}${event.altKey ? 'Alt+' : ''}${event.ctrlKey && event.shiftKey ? 'Shift+' : ''}${key}`;
  }

  // A key of the editor, or a character typed (with AltGr too, which some systems give as
  // Ctrl+Alt); the system's own keys (with Meta) never.
  function editorTakes(event) {
    if (event.metaKey) return false;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (event.key.length === 1 && (altGraph || (!event.ctrlKey && !event.altKey))) return true;
    return kEditorKeys.has(pressName(event));
  }

  // The mouse, a pen and a finger alike, through Pointer Events: the driver's buttons of
  // PointerEvent.button (those the program takes are 0, 1 and 2; a finger is the left one).
  // The canvas holds the pointer from its press to its release, so that a stroke leaving it
  // still ends; a second finger is not a pointer of its own.
  canvas.addEventListener('pointermove', (event) => {
    if (!event.isPrimary) return;
    host.queueRequest(kRequest.pointer, host.pixelAt(event), undefined, event.buttons !== 0);
  });
  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary) return;
    canvas.focus();
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    host.queueRequest(kRequest.button, [event.button, 1, ...host.pixelAt(event)]);
  });
  for (const type of ['pointerup', 'pointercancel']) {
    window.addEventListener(type, (event) => {
      if (!event.isPrimary) return;
      host.queueRequest(kRequest.button, [Math.max(event.button, 0), 0, ...host.pixelAt(event)]);
    });
  }
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // Ctrl+wheel stays the browser's zoom.
  canvas.addEventListener('wheel', (event) => {
    if (event.ctrlKey) return;
    event.preventDefault();
    host.queueRequest(kRequest.wheel, [Math.round(event.deltaY * 100), event.deltaMode]);
  }, {passive: false});

  // Alt+Enter and F11 switch the page to fullscreen and back; the editor's keys and the
  // characters typed go to the program; every other key stays the browser's (Tab, zoom, find,
  // reload, F12 ...).
  document.addEventListener('keydown', (event) => {
    if (host.ended || !editorTakes(event)) return;
    if (event.target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) return;
    event.preventDefault();
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      if (!event.repeat) toggleFullscreen();
      return;
    }
    host.queueRequest(kRequest.key, [event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0, event.shiftKey ? 1 : 0], event.key);
  });

  // A phone's keyboard: the bar's button focuses a field that holds nothing, whose typed text
  // goes to the program a character at a time (Enter and Backspace come as keys, above, where
  // the keyboard gives them so).
  const typed = document.getElementById('typed');
  document.getElementById('keyboard').addEventListener('click', () => typed.focus());
  typed.addEventListener('input', (event) => {
    if (event.inputType === 'deleteContentBackward') host.queueRequest(kRequest.key, [0, 0, 0], 'Backspace');
    for (const character of event.data || '') host.queueRequest(kRequest.key, [0, 0, 0], character);
    typed.value = '';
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
  // A page that goes has no unsaved changes left; one that comes back from the cache has.
  window.addEventListener('pagehide', () => host.noteUnsaved(false));
  window.addEventListener('pageshow', () => host.noteUnsaved());
  window.addEventListener('beforeunload', (event) => {
    if (!host.losing()) return;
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
  document.getElementById('file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) openFile(file);
  });

  // A file dropped anywhere on the page opens as Open… opens one.
  document.addEventListener('dragover', (event) => {
    if (!event.dataTransfer || !event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    openFile(file);
  });

  // A font from the user's disk: kept as an upload, and the page started again to open it.
  async function openFile(file) {
    if (!host.ready) {
      host.early = file;  // opened once the program is ready (programReady)
      return;
    }
    if (host.unsaved && !confirm('The font has unsaved changes. Open the new font all the same?')) return;
    const name = storedName(file.name);
    const path = `${kFolder}/${name}`;
    if (host.exists(path) && !confirm(`${name} is in the browser's folder already. Replace it?`)) return;
    await host.folder.putUpload({name, bytes: new Uint8Array(await file.arrayBuffer())});
    reopen(name);
  }

  // The list of stored files, each with a button that deletes it from the browser.
  document.getElementById('list').addEventListener('click', () => {
    const panel = document.getElementById('files');
    if (panel.classList.toggle('shown')) listFiles();
  });

  function listFiles() {
    const list = document.getElementById('files-list');
    list.replaceChildren();
    const names = [...host.seen.keys()].filter((name) => host.exists(`${kFolder}/${name}`) &&
                                                         host.fs.isFile(host.fs.stat(`${kFolder}/${name}`).mode));
    for (const name of names.sort()) {
      const item = document.createElement('li');
      const remove = document.createElement('button');
      remove.textContent = 'Delete';
      remove.dataset.name = name;
      remove.addEventListener('click', async () => {
        if (!confirm(`Delete ${name} from the browser's folder?`)) return;
        host.fs.unlink(`${kFolder}/${name}`);
        await host.flush();
        listFiles();
      });
      item.append(remove, ` ${name}`);
      list.append(item);
    }
    if (names.length === 0) list.textContent = 'No files are stored.';
  }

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

  // Starting again opens the rescue file the program wrote as it ended; after a failure without
  // one (a font the program refused) it starts without a font.
  document.getElementById('again').addEventListener('click', () => {
    if (host.rescued) params.set('font', host.rescued);
    else if (host.exitCode) params.set('font', '');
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
    fs.mkdir(kProgramFolder);
    fs.symlink(`${kProgramFolder}/mirtavon`, '/proc/self/exe');
    module.addRunDependency('help');
    help.then((text) => {
      if (text) fs.writeFile(`${kProgramFolder}/mirtavon.txt`, text);
      module.removeRunDependency('help');
    });
    module.addRunDependency('stored-fonts');
    host.load().catch((error) => console.warn(`mirtavon: the stored fonts could not be read: ${error}`)).then(() => {
      noteChanges(fs);
      openLastFont(module.arguments);
      fs.chdir(kFolder);
      module.removeRunDependency('stored-fonts');
    });
  }

  // Each call that changes a file or folder notes the path it changed.
  function noteChanges(fs) {
    const pathOf = {
      open: (result, name, flags) => {
        const bits = typeof flags === 'string' ? fs.modeStringToFlags(flags) : flags;
        return (bits & 3) !== 0 ? [result.path] : [];  // written or read and written
      },
      write: (result, stream) => [stream.path],
      rename: (result, from, to) => [from, to],
      unlink: (result, name) => [name],
      rmdir: (result, name) => [name],
      mkdir: (result, name) => [name],
      truncate: (result, name) => (typeof name === 'string' ? [name] : []),
      ftruncate: (result, fd) => [fs.getStream(fd).path],
      symlink: (result, target, name) => [name],
    };
    for (const [call, paths] of Object.entries(pathOf)) {
      const original = fs[call];
      fs[call] = function noted(...args) {
        const result = original.apply(this, args);
        for (const path of paths(result, ...args)) host.noteChange(path);
        return result;
      };
    }
  }

  // Without a font in the address the stored font last worked on is opened.
  function openLastFont(args) {
    const last = localStorage.getItem(kLastFont);
    if (params.has('font') || !last || !host.exists(`${kFolder}/${last}`)) return;
    args.push(storedName(last));
  }

  // The program is loaded and its files are ready: the page opens the font chosen while it
  // loaded, if any, and shows the program unless it goes to open that font.
  async function programReady() {
    host.ready = true;
    const early = host.early;
    host.early = null;
    if (early) await openFile(early);
    if (!host.leaving) document.getElementById('loading').classList.add('done');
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

  // "Loading MIRTAVON… 1.2 of 2.6 MB": the bytes of the program come so far, and all of them
  // where the server says how many (not of a compressed answer, whose length is another), and
  // the font chosen meanwhile.
  function showLoaded(received, total) {
    const megabytes = (bytes) => (bytes / (1024 * 1024)).toFixed(1);
    const of = total > 0 ? ` of ${megabytes(total)}` : '';
    const then = host.early ? `; ${host.early.name} opens then` : '';
    document.getElementById('loading').textContent = `Loading MIRTAVON… ${megabytes(received)}${of} MB${then}`;
  }

  // The program's code (mirtavon.wasm), compiled as it comes (WebAssembly.instantiateStreaming)
  // from a stream that shows the page its progress on the way: emscripten's instantiateWasm,
  // which hands it the module's imports and takes the instance. Where the browser cannot
  // compile so, the code is compiled from its bytes once they are all in.
  function instantiateProgram(imports, receive) {
    compileProgram(imports).then(
        (result) => receive(result.instance, result.module),
        (error) => host.showEnded(`MIRTAVON could not be loaded: ${error}`));
    return {};
  }

  async function compileProgram(imports) {
    const response = await fetch('mirtavon.wasm');
    if (!response.ok) throw new Error(`mirtavon.wasm: ${response.status} ${response.statusText}`);
    const total = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !WebAssembly.instantiateStreaming) {
      return WebAssembly.instantiate(await response.arrayBuffer(), imports);
    }
    const reader = response.body.getReader();
    let received = 0;
    const counted = new ReadableStream({
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        received += value.length;
        showLoaded(received, total);
        controller.enqueue(value);
      },
    });
    return WebAssembly.instantiateStreaming(new Response(counted, {headers: {'Content-Type': 'application/wasm'}}),
                                            imports);
  }

  async function fetchHelp() {
    try {
      const response = await fetch('mirtavon.txt');
      if (response.ok) return new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      // the help viewer then says that there is none
    }
    return null;
  }

  // The program starts compiling at once; the help text comes and the stored folder's database
  // opens meanwhile, read before main() runs.
  function start() {
    const help = fetchHelp();
    host.folder.open().catch(() => {});  // its failure is told when the folder is read (load)
    host.layout();
    canvas.focus();
    createMirtavon({
      host,
      arguments: commandLine(),
      stdin: () => null,  // no terminal: the program reads no keys from standard input
      print: (text) => host.wrote(text),
      printErr: (text) => host.wrote(text),
      instantiateWasm: instantiateProgram,
      preRun: [(module) => prepareFiles(module, help)],
      onRuntimeInitialized: () => programReady(),
      onExit: (code) => host.exited(code),
      onAbort: (what) => host.showEnded(`MIRTAVON stopped: ${what}`),
    });
  }

  start();
})();
