// The program's half of the web host (the C++ half is web_host.cpp, the calls between
// them are in browser.cpp). It runs where the program runs: in the page's program
// worker (web/program_worker.js), or on the page itself where a browser has no worker
// that can draw. It keeps the keys the page hands in until the program takes them,
// draws the screen's changed rectangles on the canvas as the program shows them, and
// tells the page, in messages, everything that needs the page: the speaker's tones, the
// text screen, the display opened and closed, the key reads, the end of the run.
//
// Passed in on the module object: `context` (the 2d context of the canvas to draw on,
// an OffscreenCanvas's in the worker), `toPage(message, transfer)` (how a message
// reaches the page: postMessage, or a call on the page), and the page's callbacks
// (`onHint`, `onBoard`, `onSay`, `onNotice`, ...), which the host calls as they are.
// The page's messages come in through `host.receive(message)` (web/program.js lists
// both kinds).

Module['host'] = (function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const KEY_QUEUE_LIMIT = 64;  // far more than the PC's buffer holds; the rest is dropped
  // How often the counts of what went to the screen reach the page while the screen
  // changes: seldom enough that an animation costs the page's thread nothing to speak of.
  const UPLOADS_EVERY_MS = 250;
  const toPage = (message, transfer) => Module['toPage'](message, transfer || []);
  const wallClock = () => performance.timeOrigin + performance.now();

  const host = {
    waitingForKey: false,  // the program is blocked reading a key
    keyWaits: 0,           // how many times it has blocked so
    displayOpen: false,
    lastKeyRead: null,     // 'echo' (getche), 'plain' (getch) or null before the first read
    uploads: { rectangles: 0, pixels: 0 },  // how many rectangles and pixels were drawn
  };

  // ---- What the page knows of the run ----------------------------------------------

  // The page's copy of the host's state (web/program.js), sent whenever it changes
  // but the counts of what was drawn, which go with it or now and then.
  let keysSeen = 0;  // the number of the latest key the page sent
  let uploadsTimer = null;
  function tellState() {
    if (uploadsTimer !== null) { clearTimeout(uploadsTimer); uploadsTimer = null; }
    toPage({
      type: 'state', waitingForKey: host.waitingForKey, keyWaits: host.keyWaits, queued: keys.length,
      seen: keysSeen, lastKeyRead: host.lastKeyRead, uploads: Object.assign({}, host.uploads),
    });
  }
  function tellUploadsSoon() {
    if (uploadsTimer === null) uploadsTimer = setTimeout(tellState, UPLOADS_EVERY_MS);
  }

  // ---- Keys ----------------------------------------------------------------------

  // Keys as ascii | scan << 8, and entries (a tap, a pad's cell, a controller's press)
  // as the codes of page_input.h, that the program has not taken yet.
  const keys = [];
  let wakeUp = null;    // ends the sleep of a wait that a key may end

  function keyArrived(code, number) {
    keysSeen = number;
    if (keys.length < KEY_QUEUE_LIMIT) keys.push(code);
    tellState();
    if (wakeUp) wakeUp();
  }

  host.takeKey = function () {
    if (!keys.length) return -1;
    const code = keys.shift();
    tellState();
    return code;
  };

  // ---- Time ----------------------------------------------------------------------

  // While the page watches every presentation, the program goes on only once the page
  // has seen the last one: what the page asks of the screen then (a read, a picture)
  // is answered before anything newer is drawn.
  let presentsWatched = false;
  let unseenPresent = null;  // resolves when the page has seen the latest presentation

  function afterPageSaw(work) {
    return unseenPresent ? unseenPresent.then(work) : work();
  }

  // Resolves after `ms` milliseconds (never, for Infinity) or, with `untilKey`, as soon
  // as a key is waiting. The machine already lets a short delay sleep on to the
  // display's next refresh (the steps of an animation in between could never be seen),
  // reckoned from when it last showed the screen, so the wake-up here is exactly the
  // one asked for. A timer, not an animation-frame callback: one of those runs the
  // page's whole frame (style, layout, paint) each time, which costs the browser more
  // than the screen's drawing.
  host.sleep = function (ms, untilKey) {
    return afterPageSaw(() => new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        if (wakeUp === done) wakeUp = null;
        if (host.waitingForKey) {
          host.waitingForKey = false;
          tellState();
        }
        resolve();
      };
      if (untilKey) {
        if (keys.length) { resolve(); return; }
        wakeUp = done;
        if (ms === Infinity) {
          host.waitingForKey = true;
          host.keyWaits++;
          tellState();
        }
      }
      if (ms === Infinity) return;
      timer = setTimeout(done, Math.max(0, ms));
    }));
  };

  // Lets the browser run its event loop once (a message is not clamped like a timer),
  // so that a program that only polls the keyboard never freezes the tab.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => { const resolve = yielded.shift(); if (resolve) resolve(); };
  host.yieldToBrowser = function () {
    return afterPageSaw(() => new Promise((resolve) => { yielded.push(resolve); channel.port2.postMessage(0); }));
  };

  // ---- Display -------------------------------------------------------------------

  // A frame goes to the canvas as the program shows it (the machine shows a change at
  // most once a refresh), as the boxes of what the drawing changed, already in the
  // canvas's colours (canvas_update.cpp), straight from the program's memory: a screen
  // that does not change costs nothing, and the title's rings cost the few pixels they
  // move through. The canvas is on the display at its next refresh.
  let context = null;
  let firstFrameShown = false;

  // In a worker with animation frames of its own, the rectangles wait for the next one:
  // the canvas then sends the compositor one frame a refresh, in step with the display,
  // however the program's wake-ups fall between refreshes (drawn at once, two showings
  // in one refresh would cost two frames, and one none the next). On the page an
  // animation frame would run the page's whole frame, so there they are drawn at once.
  const inWorker = typeof WorkerGlobalScope !== 'undefined' && typeof requestAnimationFrame === 'function';
  let waiting = [];        // rectangles copied for the next animation frame
  let frameAsked = false;

  function draw(pixels, left, top, width, height) {
    context.putImageData(new ImageData(pixels, width, height), left, top);
  }

  // Draws what waits for the next animation frame now: before the canvas is read, and
  // at the end of the run.
  host.drawWaiting = function () {
    const rectangles = waiting;
    waiting = [];
    waitingPixels = 0;
    for (const rectangle of rectangles) {
      draw(rectangle.pixels, rectangle.left, rectangle.top, rectangle.width, rectangle.height);
    }
  };

  // A hidden page has no animation frames: what waits is drawn once it is a screen's
  // worth, so it never grows without end.
  let waitingPixels = 0;
  function drawAtNextFrame(pixels, left, top, width, height) {
    if (waitingPixels + width * height > WIDTH * HEIGHT) host.drawWaiting();
    waiting.push({ pixels, left, top, width, height });
    waitingPixels += width * height;
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(() => {
      frameAsked = false;
      host.drawWaiting();
    });
  }

  host.openDisplay = function () {
    context = Module['context'] || null;
    if (!context) return false;
    host.displayOpen = true;
    toPage({ type: 'display', open: true });
    return true;
  };

  host.closeDisplay = function () {
    host.displayOpen = false;
    toPage({ type: 'display', open: false });
  };

  // `frame` is the address of the screen's colour indices; `count` rectangles of four
  // 32-bit integers (left, top, width, height) start at `rectangles`, and their pixels,
  // one RGBA word each, rectangle after rectangle, at `colours`.
  host.present = function (frame, rectangles, count, colours) {
    if (!context) return;
    const places = presentsWatched ? [] : null;
    for (let r = 0, byte = colours; r < count; r++) {
      const at = (rectangles >> 2) + 4 * r;
      const left = HEAP32[at], top = HEAP32[at + 1], width = HEAP32[at + 2], height = HEAP32[at + 3];
      const size = 4 * width * height;
      if (inWorker) drawAtNextFrame(new Uint8ClampedArray(HEAPU8.slice(byte, byte + size).buffer), left, top, width, height);
      else draw(new Uint8ClampedArray(HEAPU8.buffer, byte, size), left, top, width, height);
      byte += size;
      host.uploads.rectangles++;
      host.uploads.pixels += width * height;
      if (places) places.push({ left, top, width, height });
    }
    tellUploadsSoon();
    if (!firstFrameShown) {
      firstFrameShown = true;
      toPage({ type: 'firstFrame', at: wallClock() });
    }
    if (places) {
      // The colour indices as they are now, for the page's watcher to read.
      const indices = HEAPU8.slice(frame, frame + WIDTH * HEIGHT);
      unseenPresent = new Promise((resolve) => { pageSawPresent = resolve; });
      toPage({ type: 'presented', at: wallClock(), frame: indices, rectangles: places }, [indices.buffer]);
    }
  };
  let pageSawPresent = null;

  // ---- Which key read came last --------------------------------------------------

  // 'echo' when the program's latest key read echoes the key (getche: a move's digits),
  // 'plain' when it does not (getch: "any key"). The page shows from it where the
  // nearest cell is after a tap beside the grid; what a tap types is decided by the
  // read that takes it.
  host.keyReadStarted = function (echo) {
    const read = echo ? 'echo' : 'plain';
    if (host.lastKeyRead === read) return;
    host.lastKeyRead = read;
    tellState();
  };

  host.hint = function (text) { if (Module['onHint']) Module['onHint'](text); };
  host.board = function (cells) { if (Module['onBoard']) Module['onBoard'](cells); };

  // ---- The speaker and the text screen, on the page ------------------------------

  host.tone = function (hz) { toPage({ type: 'tone', hz }); };
  host.silence = function () { toPage({ type: 'silence' }); };
  host.clearText = function () { toPage({ type: 'clearText' }); };
  host.writeText = function (text) { toPage({ type: 'writeText', text }); };

  // ---- The end of the run --------------------------------------------------------

  // The files the run leaves (the credits file, the recording), every one of them
  // under `folders`, as path -> bytes: the page keeps them once the program is gone.
  function filesUnder(folders) {
    const files = {};
    const walk = (path) => {
      let names;
      try { names = FS.readdir(path); } catch (e) { return; }
      for (const name of names) {
        if (name === '.' || name === '..') continue;
        const child = `${path}/${name}`;
        const { mode } = FS.stat(child);
        if (FS.isDir(mode)) walk(child);
        else if (FS.isFile(mode)) files[child] = FS.readFile(child);
      }
    };
    folders.forEach(walk);
    return files;
  }

  host.runEnded = function (exitCode, creditsPath, recordingPath, runText) {
    host.drawWaiting();
    if (host.displayOpen) host.closeDisplay();
    tellState();
    const files = filesUnder(['/dos', '/recording']);
    toPage({ type: 'runEnded', exitCode, creditsPath, recordingPath, runText, files },
      Object.values(files).map((bytes) => bytes.buffer));
  };

  host.notice = function (line) {
    if (Module['onNotice']) Module['onNotice'](line);
  };

  // ---- The page's messages -------------------------------------------------------

  // { type: 'key', code, number }: a key or an entry, numbered by the page;
  // { type: 'watch', presents }: whether the page sees every presentation;
  // { type: 'presentSeen' }: the page has seen the latest one;
  // { type: 'call', name, args }: one of the program's exported calls (the board read
  // aloud, ...), made between two of its waits, as a message is handled.
  host.receive = function (message) {
    switch (message.type) {
      case 'key':
        keyArrived(message.code, message.number);
        break;
      case 'watch':
        presentsWatched = message.presents;
        if (!presentsWatched) host.receive({ type: 'presentSeen' });
        break;
      case 'presentSeen':
        if (pageSawPresent) pageSawPresent();
        pageSawPresent = null;
        unseenPresent = null;
        break;
      case 'call':
        if (typeof Module[message.name] === 'function') Module[message.name](...message.args);
        break;
    }
  };

  return host;
})();
