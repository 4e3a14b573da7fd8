// The browser half of the web host (the C++ half is web_host.cpp, the calls between
// them are in browser.cpp). It keeps the keys the page hands in until the program takes
// them, sends the screen's changed rectangles to the page's screen as the program shows
// them, plays the PC speaker as a square wave, keeps the text screen, and tells the page
// which kind of key read the program made last.
//
// The page passes in, on the module object: `screen` (screen.js: what the framebuffer
// is drawn on), `canvas` (the element that shows it), `textScreen` (an element that
// shows the text screen), and optionally `onFirstFrame(ms)`,
// `onRunEnded(exitCode, creditsPath, recordingPath, runText)`, `onNotice(line)`,
// `onHint(text)` (what the game waits for) and `onBoard(cells)` (the board's nine
// marks, ' ', 'X' or 'O').

Module['host'] = (function () {
  const WIDTH = 640;
  const TEXT_COLUMNS = 80;
  const TEXT_ROWS = 25;
  const KEY_QUEUE_LIMIT = 64;  // far more than the PC's buffer holds; the rest is dropped

  const host = {
    // Set by a test to watch the program's presentations: called with the moment of
    // each one (performance.now() milliseconds), a function that reads a pixel's
    // colour index, and the rectangles sent to the screen: { left, top, width, height }.
    onPresent: null,
    // Likewise for the speaker: called with the frequency of each tone, 0 for silence.
    onSound: null,
    muted: false,          // the page's Mute: the speaker sounds nothing, the program never knows
    waitingForKey: false,  // the program is blocked reading a key
    keyWaits: 0,           // how many times it has blocked so
    displayOpen: false,
  };

  // ---- Keys ----------------------------------------------------------------------

  // Keys as ascii | scan << 8, and entries (a tap, a pad's cell, a controller's press)
  // as the codes of page_input.h, that the program has not taken yet.
  const keys = [];
  let wakeUp = null;    // ends the sleep of a wait that a key may end

  host.pushKey = function (ascii, scan) {
    host.pushEntry((ascii & 255) | ((scan & 255) << 8));
  };

  host.pushEntry = function (code) {
    startAudio();  // a key press or a tap is the user gesture that lets a page make sound
    if (keys.length >= KEY_QUEUE_LIMIT) return;
    keys.push(code);
    if (wakeUp) wakeUp();
  };

  host.queuedKeys = function () { return keys.length; };

  host.takeKey = function () { return keys.length ? keys.shift() : -1; };

  // ---- Time ----------------------------------------------------------------------

  // Resolves after `ms` milliseconds (never, for Infinity) or, with `untilKey`, as soon
  // as a key is waiting. The machine already lets a short delay sleep on to the
  // display's next refresh (the steps of an animation in between could never be seen),
  // reckoned from when it last showed the screen, so the wake-up here is exactly the
  // one asked for. A timer, not an animation-frame callback: one of those runs the
  // page's whole frame (style, layout, paint) each time, which costs the browser more
  // than the screen's drawing.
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
          if (host.onKeyWait) host.onKeyWait();  // the page looks at its controllers now
        }
      }
      if (ms === Infinity) return;
      timer = setTimeout(done, Math.max(0, ms));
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

  // A frame goes to the screen as the program shows it (the machine shows a change at
  // most once a refresh), as the boxes of what the drawing changed,
  // already in the canvas's colours (canvas_update.cpp): a screen that does not change
  // costs nothing, and the title's rings cost the few pixels they move through. The
  // screen is on the display at its next refresh.
  let screen = null;
  let firstFrameShown = false;

  host.openDisplay = function () {
    screen = Module['screen'] && Module['screen'].open() ? Module['screen'] : null;
    if (!screen) return false;
    host.displayOpen = true;
    showTextScreen(false);
    return true;
  };

  host.closeDisplay = function () {
    host.displayOpen = false;
    showTextScreen(true);
  };

  // How many rectangles and pixels went up to the screen so far, for tests.
  host.uploads = { rectangles: 0, pixels: 0 };

  // `frame` is the address of the screen's colour indices; `count` rectangles of four
  // 32-bit integers (left, top, width, height) start at `rectangles`, and their pixels,
  // one RGBA word each, rectangle after rectangle, at `colours`.
  host.present = function (frame, rectangles, count, colours) {
    if (!screen) return;
    const sent = [];
    for (let r = 0, word = colours >> 2; r < count; r++) {
      const at = (rectangles >> 2) + 4 * r;
      const left = HEAP32[at], top = HEAP32[at + 1], width = HEAP32[at + 2], height = HEAP32[at + 3];
      // A copy of its own: the rectangle's buffer moves to the screen's worker.
      const pixels = HEAPU32.slice(word, word + width * height);
      word += pixels.length;
      sent.push({ pixels, left, top, width, height });
      host.uploads.rectangles++;
      host.uploads.pixels += pixels.length;
    }
    // All in one go: the screen makes one frame of them.
    screen.draw(sent);
    if (!firstFrameShown) {
      firstFrameShown = true;
      if (Module['onFirstFrame']) Module['onFirstFrame'](performance.now());
    }
    if (host.onPresent) {
      const places = sent.map(({ left, top, width, height }) => ({ left, top, width, height }));
      host.onPresent(performance.now(), (x, y) => HEAPU8[frame + y * WIDTH + x], places);
    }
  };

  // ---- Which key read came last --------------------------------------------------

  // 'echo' when the program's latest key read echoes the key (getche: a move's digits),
  // 'plain' when it does not (getch: "any key"), null before the first. The page shows
  // from it where the nearest cell is after a tap beside the grid; what a tap types is
  // decided by the read that takes it.
  host.lastKeyRead = null;
  host.keyReadStarted = function (echo) {
    host.lastKeyRead = echo ? 'echo' : 'plain';
  };

  host.hint = function (text) { if (Module['onHint']) Module['onHint'](text); };
  host.board = function (cells) { if (Module['onBoard']) Module['onBoard'](cells); };

  // ---- The PC speaker ------------------------------------------------------------

  const VOLUME = 0.12;        // a square wave at full scale is painfully loud
  const RAMP_SECONDS = 0.003; // time constant of the gain's glide: no click at either end
  const REST_MS = 100;        // silence this long, and the audio stops rendering
  let audio = null;
  let oscillator = null;
  let toneHz = 0;  // the tone that sounds (or would, unmuted)
  let gain = null;
  let sounding = false;
  let restTimer = null;

  // The audio context is made at a key press or a tap (the user gesture a page needs
  // to make sound) and runs only while a tone sounds: a running context renders
  // silence all the time, which is most of what a page waiting for a key would cost.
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
    if (sounding) {
      if (audio.state === 'suspended') audio.resume();
    } else {
      rest();
    }
  }

  function rest() {
    if (restTimer !== null) clearTimeout(restTimer);
    restTimer = setTimeout(() => {
      restTimer = null;
      if (!sounding && audio && audio.state === 'running') audio.suspend();
    }, REST_MS);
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
    sounding = true;
    toneHz = hz;
    if (!host.muted) sound(hz);
  };

  function sound(hz) {
    startAudio();
    if (!audio) return;
    oscillator.frequency.setValueAtTime(hz, audio.currentTime);
    glideTo(VOLUME);
  }

  // Muting during a tone silences it at once; unmuting lets the rest of it be heard.
  host.setMuted = function (muted) {
    host.muted = Boolean(muted);
    if (!sounding) return;
    if (!host.muted) {
      sound(toneHz);
    } else if (audio) {
      glideTo(0);
    }
  };

  host.silence = function () {
    if (host.onSound) host.onSound(0);
    sounding = false;
    if (!audio) return;
    glideTo(0);
    rest();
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

  host.runEnded = function (exitCode, creditsPath, recordingPath, runText) {
    if (host.displayOpen) host.closeDisplay();
    if (audio) { host.silence(); setTimeout(() => audio.close(), 100); }
    if (Module['onRunEnded']) Module['onRunEnded'](exitCode, creditsPath, recordingPath, runText);
  };

  host.notice = function (line) {
    if (Module['onNotice']) Module['onNotice'](line);
  };

  return host;
})();
