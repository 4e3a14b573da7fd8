// The browser half of the web host (the C++ half is web_host.cpp, the calls between
// them are in browser.cpp). It keeps the keys the page hands in until the program takes
// them, draws the framebuffer on the canvas at the display's refresh, plays the PC
// speaker as a square wave, and keeps the text screen.
//
// The page passes in, on the module object: `canvas` (the 640x480 canvas), `textScreen`
// (an element that shows the text screen), and optionally `onFirstFrame(ms)` and
// `onRunEnded(exitCode, creditsPath, recordingPath)`.

Module['host'] = (function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const TEXT_COLUMNS = 80;
  const TEXT_ROWS = 25;
  const KEY_QUEUE_LIMIT = 64;  // far more than the PC's buffer holds; the rest is dropped

  const host = {
    // Set by a test to watch the program's presentations: called with the moment of
    // each one (performance.now() milliseconds) and a function that reads a pixel's
    // colour index.
    onPresent: null,
    // Likewise for the speaker: called with the frequency of each tone, 0 for silence.
    onSound: null,
    waitingForKey: false,  // the program is blocked reading a key
    keyWaits: 0,           // how many times it has blocked so
    displayOpen: false,
  };

  // ---- Keys ----------------------------------------------------------------------

  const keys = [];      // [ascii, scan] pairs that the program has not taken yet
  let wakeUp = null;    // ends the sleep of a wait that a key may end

  host.pushKey = function (ascii, scan) {
    startAudio();  // a key press is the user gesture that lets a page make sound
    if (keys.length >= KEY_QUEUE_LIMIT) return;
    keys.push([ascii & 255, scan & 255]);
    if (wakeUp) wakeUp();
  };

  host.queuedKeys = function () { return keys.length; };

  // The next key as ascii | scan << 8, or -1 when none is waiting.
  host.takeKey = function () {
    const key = keys.shift();
    return key ? key[0] | (key[1] << 8) : -1;
  };

  // ---- Time ----------------------------------------------------------------------

  // Resolves after `ms` milliseconds (never, for Infinity) or, with `untilKey`, as soon
  // as a key is waiting. Timers fire no earlier than asked, and the browser clamps a
  // chain of them to about 4 ms: a shorter remainder is made up by the caller's
  // deadline pacing.
  host.sleep = function (ms, untilKey) {
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        if (wakeUp === done) wakeUp = null;
        if (host.waitingForKey) host.waitingForKey = false;
        resolve();
      };
      if (untilKey) {
        if (keys.length) { resolve(); return; }
        wakeUp = done;
        if (ms === Infinity) {
          host.waitingForKey = true;
          host.keyWaits++;
        }
      }
      if (ms !== Infinity) timer = setTimeout(done, Math.max(0, ms));
    });
  };

  // Lets the browser run its event loop once (a message is not clamped like a timer),
  // so that a program that only polls the keyboard never freezes the tab.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => { const resolve = yielded.shift(); if (resolve) resolve(); };
  host.yieldToBrowser = function () {
    return new Promise((resolve) => { yielded.push(resolve); channel.port2.postMessage(0); });
  };

  // ---- Display -------------------------------------------------------------------

  let context = null;
  let image = null;
  let imageWords = null;
  const palette = new Uint32Array(16);  // colour index -> RGBA in the canvas's byte order
  let frameAddress = 0;                 // the framebuffer's pixels in the wasm memory
  let frameDirty = false;
  let animation = 0;
  let firstFrameShown = false;

  host.openDisplay = function (paletteAddress) {
    const canvas = Module['canvas'];
    context = canvas && canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
    if (!context) return false;
    canvas.width = WIDTH;
    canvas.height = HEIGHT;
    image = context.createImageData(WIDTH, HEIGHT);
    imageWords = new Uint32Array(image.data.buffer);
    // The palette comes as 0xRRGGBB words; ImageData wants the bytes R, G, B, A.
    for (let i = 0; i < 16; i++) {
      const rgb = HEAPU32[(paletteAddress >> 2) + i];
      const bytes = new Uint8Array([(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, 255]);
      palette[i] = new Uint32Array(bytes.buffer)[0];
    }
    host.displayOpen = true;
    showTextScreen(false);
    animation = requestAnimationFrame(refresh);
    return true;
  };

  host.closeDisplay = function () {
    if (frameDirty) draw();
    cancelAnimationFrame(animation);
    host.displayOpen = false;
    frameAddress = 0;
    showTextScreen(true);
  };

  host.present = function (address, now) {
    frameAddress = address;
    frameDirty = true;
    if (now) draw();
    if (host.onPresent) {
      host.onPresent(performance.now(), (x, y) => HEAPU8[address + y * WIDTH + x]);
    }
  };

  function refresh() {
    if (frameDirty) draw();
    animation = requestAnimationFrame(refresh);
  }

  function draw() {
    frameDirty = false;
    if (!frameAddress || !context) return;
    const pixels = HEAPU8.subarray(frameAddress, frameAddress + WIDTH * HEIGHT);
    for (let i = 0; i < pixels.length; i++) imageWords[i] = palette[pixels[i] & 15];
    context.putImageData(image, 0, 0);
    if (!firstFrameShown) {
      firstFrameShown = true;
      if (Module['onFirstFrame']) Module['onFirstFrame'](performance.now());
    }
  }

  // ---- The PC speaker ------------------------------------------------------------

  const VOLUME = 0.12;        // a square wave at full scale is painfully loud
  const RAMP_SECONDS = 0.003; // time constant of the gain's glide: no click at either end
  let audio = null;
  let oscillator = null;
  let gain = null;

  function startAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    if (!audio) {
      audio = new AudioContextClass();
      gain = audio.createGain();
      gain.gain.value = 0;
      gain.connect(audio.destination);
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.connect(gain);
      oscillator.start();
    }
    if (audio.state === 'suspended') audio.resume();
  }

  function glideTo(level) {
    const at = audio.currentTime;
    const param = gain.gain;
    if (param.cancelAndHoldAtTime) param.cancelAndHoldAtTime(at);
    else { param.cancelScheduledValues(at); param.setValueAtTime(param.value, at); }
    param.setTargetAtTime(level, at, RAMP_SECONDS);
  }

  host.tone = function (hz) {
    if (host.onSound) host.onSound(hz);
    startAudio();
    if (!audio) return;
    oscillator.frequency.setValueAtTime(hz, audio.currentTime);
    glideTo(VOLUME);
  };

  host.silence = function () {
    if (host.onSound) host.onSound(0);
    if (audio) glideTo(0);
  };

  // ---- The text screen -----------------------------------------------------------

  let lines = [''];
  let column = 0;

  function showTextScreen(show) {
    const element = Module['textScreen'];
    if (!element) return;
    element.hidden = !show;
    if (Module['canvas']) Module['canvas'].hidden = show;
  }

  // The text screen is what shows while the display is closed.
  function renderText() {
    const element = Module['textScreen'];
    if (element) element.textContent = lines.join('\n');
    if (!host.displayOpen) showTextScreen(true);
  }

  host.clearText = function () {
    lines = [''];
    column = 0;
    renderText();
  };

  // Writes like a PC console: a line break goes to the start of the next line, a
  // carriage return to the start of this one, a long line wraps at 80 columns and the
  // screen scrolls after 25 rows.
  host.writeText = function (text) {
    for (const ch of text) {
      let row = lines.length - 1;
      if (ch === '\n') {
        lines.push('');
        column = 0;
      } else if (ch === '\r') {
        column = 0;
      } else if (ch === '\b') {
        if (column > 0) column--;
      } else if (ch === '\t') {
        column = Math.min(TEXT_COLUMNS, (Math.floor(column / 8) + 1) * 8);
      } else if (ch >= ' ') {
        if (column >= TEXT_COLUMNS) {
          lines.push('');
          row++;
          column = 0;
        }
        const line = lines[row].padEnd(column, ' ');
        lines[row] = line.slice(0, column) + ch + line.slice(column + 1);
        column++;
      }
      if (lines.length > TEXT_ROWS) lines.splice(0, lines.length - TEXT_ROWS);
    }
    renderText();
  };

  host.textLines = function () { return lines.slice(); };

  // ---- The end of the run --------------------------------------------------------

  host.runEnded = function (exitCode, creditsPath, recordingPath) {
    frameAddress = 0;  // the program's memory is no longer its own
    if (host.displayOpen) host.closeDisplay();
    if (audio) { host.silence(); setTimeout(() => audio.close(), 100); }
    if (Module['onRunEnded']) Module['onRunEnded'](exitCode, creditsPath, recordingPath);
  };

  return host;
})();
