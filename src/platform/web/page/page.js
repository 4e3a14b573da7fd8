// The page around the game: it starts a run of the program (tictactoe.js, built with
// emscripten), scales the screen to the space it has, hands the program the keys, the
// taps, the cell pad's presses and a game controller's, saves pictures of the screen, keeps the site for offline play, and after
// the run offers the credits file the program wrote.
import { pageKey } from './page_keys.js';
import { MODES, WIDTH, HEIGHT, screenBox } from './scaling.js';
import { createScreen } from './screen.js';
import { startProgram } from './program.js';
import { SPEECH_UNAVAILABLE, speechHeard } from './speech_check.js';
import { tapRule, watchTaps } from './touch_taps.js';
import { CELL, KEY_ROW, PRESS, cellInput, cellName, cellAt, nearestCell, tapInput } from './taps.js';
import { RUN_ENDED, watchControllers } from './controller_cursor.js';

const element = (id) => document.getElementById(id);
const play = element('play');
const stage = element('stage');
const canvas = element('screen');
const textScreen = element('text-screen');
const controls = element('controls');
const cellPad = element('pad');
const keyRow = element('keys');
const near = element('near');
const help = element('help');
const status = element('status');
const afterRun = element('after-run');
const afterRunTitle = element('after-run-title');
const creditsNote = element('credits-note');
const creditsText = element('credits-text');
const downloadButton = element('download');
const playAgainButton = element('play-again');
const shareButton = element('share');
const shareLine = element('share-line');
const shareLink = element('share-link');
const newRunButton = element('new-run');
const fullscreenButton = element('fullscreen');
const muteButton = element('mute');
const scalingChoice = element('scaling');
const screenshotButton = element('screenshot');
const screen = createScreen(canvas);

// What a test (or a curious player, from the console) can see of the page.
const page = {
  run: null,          // the module object of the run in progress
  lastRun: null,      // and of the run before, once it has ended
  firstFrameMs: null, // when the first frame was drawn, in ms after navigation
  runsEnded: 0,
  exitCode: null,
  scaling: null,      // the screen's box as last fitted (scaling.js)
  screen,             // what the program's screen is drawn on (screen.js): read(...) reads it
};
window.ticTacToe = page;

let credits = null;  // the bytes of the credits file of the last run

function saveFile(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

// ---- Scaling ----------------------------------------------------------------------

const SCALING_KEY = 'tictactoe.scaling';

// Storage refused (a privacy setting): the default, every time.
function storedMode() {
  const mode = remembered(SCALING_KEY);
  return MODES.includes(mode) ? mode : MODES[0];
}

let mode = storedMode();
scalingChoice.value = mode;

function fitScreen() {
  const box = stage.getBoundingClientRect();
  const fitted = screenBox(box.width, box.height, window.devicePixelRatio || 1, mode);
  for (const shown of [canvas, textScreen]) {
    shown.style.width = `${fitted.width}px`;
    shown.style.height = `${fitted.height}px`;
    shown.style.left = `${fitted.left}px`;
    shown.style.top = `${fitted.top}px`;
  }
  // The text screen has 80 columns of 25 rows in the same box.
  textScreen.style.fontSize = `${fitted.height / 25 / 1.2}px`;
  textScreen.style.lineHeight = `${fitted.height / 25}px`;
  page.scaling = { ...fitted, mode };
}

new ResizeObserver(fitScreen).observe(stage);
window.addEventListener('resize', fitScreen);
// A zoom or a move to another display changes the device pixels a CSS pixel has.
function watchPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
    .addEventListener('change', () => { fitScreen(); watchPixelRatio(); }, { once: true });
}
watchPixelRatio();

scalingChoice.addEventListener('change', () => {
  mode = MODES.includes(scalingChoice.value) ? scalingChoice.value : MODES[0];
  remember(SCALING_KEY, mode);
  fitScreen();
  stage.focus();
});

// ---- What the page remembers -----------------------------------------------------

// A privacy setting may refuse the storage: then a choice holds for this visit only.
function remembered(key) {
  try { return localStorage.getItem(key); } catch { return null; }
}
function remember(key, value) {
  try { localStorage.setItem(key, value); } catch { /* this visit only */ }
}

// ---- Sound ------------------------------------------------------------------------

// Mute silences the speaker; the program never knows, and its beeps last as long.
const MUTED_KEY = 'tictactoe.muted';
let muted = remembered(MUTED_KEY) === 'yes';

function showMuted() {
  muteButton.setAttribute('aria-pressed', String(muted));
  page.run?.host.setMuted(muted);
}
showMuted();
muteButton.addEventListener('click', () => {
  muted = !muted;
  remember(MUTED_KEY, muted ? 'yes' : 'no');
  showMuted();
  stage.focus();
});

// ---- By ear -----------------------------------------------------------------------

// The narrator's sentences (from the program) go into a polite live region, all of
// them, the result too: an assertive one would make a screen reader drop what it was
// saying (the winning move itself). With Speak on (remembered, as Mute is) they are
// also spoken by the browser, for a player without a screen reader.
const said = element('said');
const speakButton = element('speak');
const SPEAK_KEY = 'tictactoe.speak';
let speaking = remembered(SPEAK_KEY) === 'yes';
speakButton.setAttribute('aria-pressed', speaking);
speakButton.addEventListener('click', () => {
  speaking = !speaking;
  remember(SPEAK_KEY, speaking ? 'yes' : 'no');
  if (!speaking) window.speechSynthesis?.cancel();
  speakButton.setAttribute('aria-pressed', speaking);
  sayIfUnheard();
});

// Where the browser has no voice, Speak on says so in the status line, once, and where
// the player still has the words; Speak off takes the line away.
function sayIfUnheard() {
  if (!speaking) {
    if (status.textContent === SPEECH_UNAVAILABLE) status.textContent = '';
    return;
  }
  speechHeard().then((heard) => {
    if (!heard && speaking) status.textContent = SPEECH_UNAVAILABLE;
  });
}

// Sentences that come together (a screen's texts, a move and the result) go into the
// log as one paragraph, a sentence to a span, at the end of the task that brought them:
// a screen reader reads one addition in its order, where it takes several at once in
// an order of its own and drops some. Old paragraphs leave only later, once the
// accessibility tree has had them all (the credits' fifteen lines come at once).
const KEPT_LINES = 4;
let burst = [];
let trimTimer = null;
function flushBurst() {
  const paragraph = document.createElement('p');
  burst.forEach((text, n) => {
    if (n > 0) paragraph.append(' ');
    paragraph.append(Object.assign(document.createElement('span'), { textContent: text }));
  });
  said.append(paragraph);
  burst = [];
  clearTimeout(trimTimer);
  trimTimer = setTimeout(() => {
    while (said.childElementCount > KEPT_LINES) said.firstElementChild.remove();
  }, 3000);
}

// The browser's speech queues every sentence behind the one being said and never cuts
// one; a sentence that clears comes after a key that ended a screen, and what was still
// waiting of that screen goes first.
// The page's title follows the phase of the run, for the player who switches tabs or
// windows and hears the title first.
const PHASES = [
  [/^Tic Tac Toe\. Press a key\./, 'Press a key'],
  [/^Your move: /, 'Your move'],
  [/^You: X /, "The computer's move"],
  [/^You win: /, 'You win'],
  [/^The computer wins: /, 'The computer wins'],
  [/^Draw: /, 'Draw'],
  [/^The credits\. /, 'Credits'],
  [/^The credits are in the file /, 'The game has ended'],
];
function followPhase(text) {
  const phase = PHASES.find(([pattern]) => pattern.test(text));
  if (phase) document.title = `${phase[1]} - Tic Tac Toe`;
}

function say(text, urgent, clears) {
  followPhase(text);
  if (burst.length === 0) queueMicrotask(flushBurst);
  burst.push(text);
  if (!speaking || !window.speechSynthesis) return;
  if (clears) speechSynthesis.cancel();
  speechSynthesis.speak(new SpeechSynthesisUtterance(text));
}

// The keys for playing by ear, none of which the game can receive (page_keys.js leaves
// them alone): Scroll Lock, anywhere, or Alt+Down on the screen reads the board;
// Alt+Left and Alt+Right a cell; Alt+Up the last sentence again; Ctrl alone silences
// the browser's speech, as it does a screen reader's.
function byEarKey(event, onStage) {
  if (event.code === 'ScrollLock') return () => page.run._tictactoe_read_board?.();
  if (event.key === 'Control') return () => window.speechSynthesis?.cancel();
  if (!onStage || !event.altKey || event.ctrlKey || event.metaKey) return null;
  switch (event.key) {
    case 'ArrowDown': return () => page.run._tictactoe_read_board?.();
    case 'ArrowUp': return () => page.run._tictactoe_repeat?.();
    case 'ArrowLeft': return () => page.run._tictactoe_read_cell?.(-1);
    case 'ArrowRight': return () => page.run._tictactoe_read_cell?.(1);
    default: return null;
  }
}

// ---- Full screen ------------------------------------------------------------------

// The screen and the key row go full screen together; the screen follows the same
// scaling rule there.
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (play.requestFullscreen) play.requestFullscreen().catch(() => {});
}

fullscreenButton.hidden = !document.fullscreenEnabled;
fullscreenButton.addEventListener('click', () => { toggleFullscreen(); stage.focus(); });

// A visit that ended full screen starts the next one so, at its first key or tap: a
// page may go full screen only when the player does something.
const FULLSCREEN_KEY = 'tictactoe.fullscreen';
let fullscreenDue = remembered(FULLSCREEN_KEY) === 'yes';
function fullscreenAsBefore() {
  if (!fullscreenDue) return;
  fullscreenDue = false;
  if (!document.fullscreenElement && play.requestFullscreen) play.requestFullscreen().catch(() => {});
}
document.addEventListener('fullscreenchange', () => {
  fullscreenDue = false;
  remember(FULLSCREEN_KEY, document.fullscreenElement ? 'yes' : 'no');
  fitScreen();
  stage.focus();
});

// ---- Pictures of the screen -------------------------------------------------------

function pictureName(when) {
  const two = (n) => String(n).padStart(2, '0');
  return `tictactoe-${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}-` +
    `${two(when.getHours())}${two(when.getMinutes())}${two(when.getSeconds())}.png`;
}

// The 640x480 screen exactly as the program drew it, never scaled.
function savePicture() {
  if (!page.run || canvas.hidden) return;
  const name = pictureName(new Date());
  screen.picture().then((blob) => saveFile(name, blob), (error) => console.warn(`no picture: ${error.message}`));
}

screenshotButton.addEventListener('click', () => { savePicture(); stage.focus(); });

// ---- Keyboard ---------------------------------------------------------------------

// While the screen has focus the page keeps the keys the game reads (page_keys.js);
// with focus elsewhere, every key is the browser's.
document.addEventListener('keydown', (event) => {
  const onGame = stage.contains(document.activeElement) || controls.contains(document.activeElement);
  const byEar = page.run && byEarKey(event, onGame);
  if (byEar) {
    // Ctrl stays the modifier it is; the others are the page's alone.
    if (event.key !== 'Control') event.preventDefault();
    if (!event.repeat) byEar();
    return;
  }
  if (!page.run) return;
  const what = pageKey(event);
  if (!what) return;
  // On a cell or a key of the pad (where a screen reader may leave the focus) Enter,
  // Space and the arrows are the buttons'; any other key meant for the game reaches it.
  if (controls.contains(document.activeElement) && what.action === 'key') {
    if (['Enter', 'NumpadEnter', 'Space'].includes(event.code) || event.key.startsWith('Arrow')) return;
  } else if (!stage.contains(document.activeElement)) return;
  event.preventDefault();
  if (what.action !== 'fullscreen') fullscreenAsBefore();
  if (what.action === 'fullscreen') {
    if (!event.repeat) toggleFullscreen();
  } else if (what.action === 'screenshot') {
    if (!event.repeat) savePicture();
  } else {
    page.run.host.pushKey(what.key.ascii, what.key.scan);
  }
});

// The screen takes keyboard focus on load and on a click on it, around it or on the
// page's background.
document.addEventListener('mousedown', (event) => {
  const target = event.target;
  const onPlay = play.contains(target) || target === document.body || target === document.documentElement;
  if (page.run && onPlay) {
    event.preventDefault();
    stage.focus({ preventScroll: true });
  }
});

// ---- Touch, the cell pad and controllers ------------------------------------------

// A tap or click on the screen hands the program the cell tapped, or a tap beside the
// grid; the key read that takes it decides what it types (taps.js). Beside the grid
// while a move is read it types nothing, and the nearest cell is shown for a moment.
let nearTimer = null;
function showNearest(x, y) {
  const cell = nearestCell(x, y);
  const { left, top, width } = page.scaling;
  const scale = width / WIDTH;
  Object.assign(near.style, { left: `${cell.left * scale + left}px`, top: `${cell.top * scale + top}px`,
    width: `${CELL * scale}px`, height: `${CELL * scale}px` });
  near.hidden = false;
  clearTimeout(nearTimer);
  nearTimer = setTimeout(() => { near.hidden = true; }, 700);
}

// One tap rule for the whole game area: a pinch across the screen and the pad is one
// gesture, and plays nothing (touch_taps.js).
const taps = tapRule();
stage.addEventListener('pointerdown', (event) => {
  if (event.isPrimary) stage.focus({ preventScroll: true });
});
// Screen pixel of a page point.
function screenPoint(event) {
  const box = canvas.getBoundingClientRect();
  return { x: ((event.clientX - box.left) * WIDTH) / box.width, y: ((event.clientY - box.top) * HEIGHT) / box.height };
}
watchTaps(stage, taps, (event) => {
  if (!page.run) return;
  fullscreenAsBefore();
  const { x, y } = screenPoint(event);
  if (!canvas.hidden && !cellAt(x, y) && page.run.host.lastKeyRead === 'echo') showNearest(x, y);
  page.run.host.pushEntry(tapInput(x, y));
}, (event) => { const { x, y } = screenPoint(event); return tapInput(x, y); });

// A press that keeps the screen's focus, by touch, mouse or, for a button with the
// focus, the keyboard.
function onPress(button, hand) {
  button.type = 'button';
  button.tabIndex = -1;
  // Pressed while a finger or the mouse is on it, as a key on a keyboard.
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.button === 0) button.classList.add('pressed');
  });
  for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
    button.addEventListener(end, () => button.classList.remove('pressed'));
  }
  watchTaps(button, taps, () => {
    if (page.run) { fullscreenAsBefore(); hand(); }
  });
  button.addEventListener('click', (event) => { if (event.detail === 0 && page.run) hand(); });
}

// The nine cells, named by row, column and the mark the game's board holds: a grid that
// is one stop of Tab, its arrow keys moving between the cells (a blind player's board,
// reached and pressed by the keyboard too).
const padCells = [];
for (let row = 0; row < 3; row++) {
  const line = Object.assign(document.createElement('div'), { className: 'pad-row' });
  line.setAttribute('role', 'row');
  for (let col = 0; col < 3; col++) {
    const cell = document.createElement('div');
    cell.setAttribute('role', 'gridcell');
    const button = document.createElement('button');
    onPress(button, () => page.run.host.pushEntry(cellInput(row, col)));
    button.tabIndex = row === 0 && col === 0 ? 0 : -1;
    padCells.push(button);
    cell.appendChild(button);
    line.appendChild(cell);
  }
  cellPad.appendChild(line);
}
const GRID_STEPS = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] };
cellPad.addEventListener('keydown', (event) => {
  const at = padCells.indexOf(document.activeElement);
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  let to = null;
  if (event.key in GRID_STEPS && !event.altKey && !event.ctrlKey && !event.metaKey) {
    const [down, across] = GRID_STEPS[event.key];
    const row = Math.floor(at / 3) + down;
    const col = (at % 3) + across;
    if (row >= 0 && row < 3 && col >= 0 && col < 3) to = row * 3 + col;
  } else if (event.key === 'Home') to = at - (at % 3);
  else if (event.key === 'End') to = at - (at % 3) + 2;
  if (at < 0 || (to === null && !(event.key in GRID_STEPS))) return;  // Enter and Space press the cell
  event.preventDefault();
  event.stopPropagation();
  if (to === null) return;
  padCells.forEach((button, n) => { button.tabIndex = n === to ? 0 : -1; });
  padCells[to].focus();
});
// A mark placed is felt, where the device or the controller can vibrate, unless muted.
let marksShown = 0;
function feelMark() {
  if (muted) return;
  navigator.vibrate?.(30);
  for (const pad of navigator.getGamepads?.() ?? []) {
    pad?.vibrationActuator?.playEffect?.('dual-rumble', { duration: 60, strongMagnitude: 0.4, weakMagnitude: 0.4 })
      .catch?.(() => {});
  }
}
function showBoard(cells) {
  padCells.forEach((button, n) => {
    const mark = cells[n] === 'X' || cells[n] === 'O' ? cells[n] : '';
    button.textContent = mark;
    button.classList.toggle('taken', mark !== '');
    button.setAttribute('aria-label', cellName(Math.floor(n / 3), n % 3, mark));
  });
  const marks = [...cells].filter((mark) => mark === 'X').length;
  if (marks > marksShown) feelMark();
  marksShown = marks;
}
showBoard('         ');

for (const { label, key } of KEY_ROW) {
  const button = document.createElement('button');
  button.textContent = label;
  onPress(button, () => page.run.host.pushKey(key[0], key[1]));
  keyRow.appendChild(button);
}

// The pad and the key row are on show on a touch device, or once the page has seen a
// touch; elsewhere they are in the page for a screen reader alone.
function showControls() {
  if (!controls.classList.contains('by-ear')) return;
  controls.classList.remove('by-ear');
  fitScreen();
}
if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) showControls();
document.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'touch') showControls();
}, { capture: true, passive: true });

// Game controllers, with their cursor on the pad and over the screen
// (controller_cursor.js).
let lastHint = '';
const cursorBox = element('cursor');
function showCursor(cell) {
  padCells.forEach((button, n) => button.classList.toggle('cursor', cell !== null && n === cell.row * 3 + cell.col));
  cursorBox.hidden = cell === null || canvas.hidden || !page.scaling;
  if (cursorBox.hidden) return;
  const { left, top, width } = page.scaling;
  const scale = width / WIDTH;
  const box = nearestCell(270 + CELL * cell.col, 120 + CELL * cell.row);
  Object.assign(cursorBox.style, { left: `${box.left * scale + left}px`, top: `${box.top * scale + top}px`,
    width: `${CELL * scale}px`, height: `${CELL * scale}px` });
}
const controllers = watchControllers({
  wanted: () => (page.run ? page.run.host.waitingForKey || lastHint === 'press a key' : !afterRun.hidden),
  hint: () => (page.run ? lastHint : RUN_ENDED),
  place(cell) {
    if (page.run) page.run.host.pushEntry(cellInput(cell.row, cell.col));
    else if (!afterRun.hidden) playAgainButton.click();
  },
  press(start) {
    if (page.run) page.run.host.pushEntry(PRESS);
    else if (start && !afterRun.hidden) playAgainButton.click();
  },
  showCursor,
  help(line) { help.textContent = line; },
  note(line) {
    const note = element('pad-note');
    note.textContent = line;
    note.hidden = false;
  },
});
page.controllers = controllers;

// ---- The build, kept for offline play ---------------------------------------------

// The program and its font package are fetched once and kept: every run of this page
// uses the build the page was loaded with, even when a newer one is installed for
// offline use meanwhile.
async function fetchProgram() {
  const response = await fetch('tictactoe.wasm');
  if (!response.ok) throw new Error(`tictactoe.wasm: ${response.status} ${response.statusText}`);
  const bytes = response.clone();
  try {
    return await WebAssembly.compileStreaming(response);
  } catch {
    // A host that serves .wasm with another content type.
    return WebAssembly.compile(await bytes.arrayBuffer());
  }
}

async function fetchFonts() {
  try {
    const response = await fetch('tictactoe.data');
    return response.ok ? await response.arrayBuffer() : null;
  } catch {
    return null;
  }
}

// The program's script (the factory, tictactoe.js) is loaded as the program is: as a
// script of the page where the program runs on the page, else as text, for the
// program's worker.
function loadFactory() {
  if (screen.program) {
    return fetch('tictactoe.js').then((response) => {
      if (!response.ok) throw new Error(`tictactoe.js: ${response.status} ${response.statusText}`);
      return response.text();
    });
  }
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'tictactoe.js';
    script.onload = () => resolve(null);
    script.onerror = () => reject(new Error('tictactoe.js could not be loaded'));
    document.head.appendChild(script);
  });
}

// sw.js keeps the whole site for offline play. On a first visit the page starts it
// before fetching the program, and fetches the program through it once it keeps the
// site: so each file is downloaded once, whether or not the browser's HTTP cache holds
// what the page fetched (WebKit's may not). A newer build installs beside the one in
// use and takes over once this page has all it needs of its own build, so the next
// visit gets the new one.
const workers = (location.protocol === 'http:' || location.protocol === 'https:') ? navigator.serviceWorker : null;
const laterVisit = Boolean(workers?.controller);
const registered = (async () => {
  // Where service workers are turned off or blocked, there may be nothing to ask, or
  // the answer may be nothing.
  const registration = await workers?.register('sw.js');
  if (!registration) throw new Error('service workers are turned off');
  return registration;
})();
registered.catch(() => {});

// Resolves once this page's files come through the worker, or at once where they will
// not: a later visit, no worker, or one that could not keep the site.
async function siteKept() {
  if (!workers || laterVisit) return;
  let registration;
  try {
    registration = await registered;
  } catch {
    return;
  }
  const installing = registration.active ? null : registration.installing;
  if (!installing) return;
  await new Promise((resolve) => {
    workers.addEventListener('controllerchange', resolve, { once: true });
    installing.addEventListener('statechange', () => {
      if (installing.state === 'redundant') resolve();
    });
  });
}

// The fonts are small and fetched at once: the page hands them to the program as they
// came, whatever the worker keeps.
const fontsFetched = fetchFonts();
const build = siteKept().then(() => Promise.all([fetchProgram(), fontsFetched, loadFactory()]));

async function keepOffline() {
  await build.catch(() => {});
  let registration;
  try {
    registration = await registered;
  } catch (error) {
    console.warn(`offline play is not available: ${error.message}`);
    return;
  }
  const takeOver = (worker) => worker && worker.postMessage('take over');
  takeOver(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker?.addEventListener('statechange', () => {
      if (worker.state === 'installed') takeOver(worker);
    });
  });
  // A browser looks for a new build on its own only now and then; the page asks on
  // every later visit (when offline the question fails, and the kept build plays on).
  if (laterVisit && registration.active) registration.update().catch(() => {});
}
if (workers !== null) keepOffline();

// ---- Runs -------------------------------------------------------------------------

async function startRun() {
  credits = null;
  afterRun.hidden = true;
  play.hidden = false;
  canvas.hidden = false;
  textScreen.hidden = true;
  textScreen.textContent = '';
  status.textContent = 'Loading\u2026';
  screenshotButton.hidden = false;
  fullscreenButton.hidden = !document.fullscreenEnabled;
  page.exitCode = null;
  said.replaceChildren();
  fitScreen();
  stage.focus({ preventScroll: true });

  let program, fonts, factory;
  try {
    [program, fonts, factory] = await build;
  } catch (error) {
    status.textContent = `The game could not be loaded: ${error.message}`;
    return;
  }

  let run = null;
  const options = {
    screen,
    canvas,
    textScreen,
    program,
    fonts,
    factory,
    onStartFailed(why) { status.textContent = `The game could not start: ${why}`; },
    onRuntimeInitialized() {
      status.textContent = '';
      showReplay();
      if (!replaying && !page.notice) sayIfUnheard();
    },
    onHint(text) { lastHint = text; controllers.hinted(text); },
    onBoard: showBoard,
    onFirstFrame(ms) {
      if (page.firstFrameMs === null) page.firstFrameMs = ms;
    },
    onSay: say,
    onRunEnded(exitCode, creditsPath, recordingPath, runText) {
      runEnded(run, exitCode, creditsPath);
      offerRecording(run, recordingPath);
      offerShare(run, runText);
    },
    onNotice(line) {
      page.notice = line;
      replaying = false;
      showReplay();
      status.textContent = line;
    },
    onAbort(what) {
      status.textContent = `The game stopped unexpectedly: ${what}`;
      page.run = null;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  // A link with a run in its fragment plays that run, once; the program judges the run.
  if (sharedRun) {
    options.arguments = ['--playback', sharedRun];
    sharedRun = null;
    replaying = true;
  }
  showReplay();
  run = startProgram(options);
  page.run = run;
  run.host.setMuted(muted);
  run.host.onKeyWait = () => controllers.wake();
}

function runEnded(run, exitCode, creditsPath) {
  if (page.run !== run) return;
  page.run = null;
  page.lastRun = run;
  page.exitCode = exitCode;
  page.runsEnded++;
  try {
    credits = creditsPath ? run.FS.readFile(creditsPath) : null;
  } catch {
    credits = null;  // the program could not write it
  }
  // The text screen stays on show when the program left something on it.
  play.hidden = textScreen.textContent.trim() === '';
  afterRun.hidden = false;
  if (credits) {
    afterRunTitle.textContent = 'Thanks for playing';
    creditsNote.textContent = 'On the way out the game wrote its credits file, TicTacToe.txt:';
    creditsText.textContent = new TextDecoder('latin1').decode(credits).replace(/\r\n/g, '\n');
    creditsText.hidden = false;
    downloadButton.hidden = false;
  } else {
    afterRunTitle.textContent = `The game has ended (exit code ${exitCode})`;
    creditsNote.textContent = 'It wrote no credits file.';
    creditsText.hidden = true;
    downloadButton.hidden = true;
  }
  status.textContent = '';
  lastHint = '';
  controllers.hinted(RUN_ENDED);
  replaying = false;
  newRunButton.hidden = true;
  fullscreenButton.hidden = true;
  screenshotButton.hidden = true;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  fitScreen();
  playAgainButton.focus();
}

downloadButton.addEventListener('click', () => {
  if (credits) saveFile('TicTacToe.txt', new Blob([credits], { type: 'text/plain' }));
});

// The recording of the run's keys (what tictactoe --record writes), offered as a
// download beside the credits file: tictactoe-replay --keys-file plays it again.
let recording = null;
const recordingButton = document.createElement('button');
recordingButton.type = 'button';
recordingButton.id = 'download-recording';
recordingButton.textContent = 'Download the recording (run.keys)';
recordingButton.hidden = true;
playAgainButton.before(recordingButton, ' ');

function offerRecording(run, recordingPath) {
  if (page.lastRun !== run) return;
  try {
    recording = recordingPath ? run.FS.readFile(recordingPath) : null;
  } catch {
    recording = null;
  }
  recordingButton.hidden = !recording;
}

recordingButton.addEventListener('click', () => {
  if (recording) saveFile('run.keys', new Blob([recording], { type: 'text/plain' }));
});

// ---- Shared runs ------------------------------------------------------------------

// A run travels in the page's own address, after #run=: the fragment never reaches a
// server, so a link plays on any static host and offline. The program reads the whole
// address as the desktop reads a pasted link (percent-encoding, blanks around the run),
// so a link plays alike in both; a fragment that holds no run of this game gets one
// line from it, and a new run.
let sharedRun = null;
let replaying = false;
if (location.hash.length > 1) sharedRun = location.href;

function showReplay() {
  newRunButton.hidden = !replaying;
  if (replaying) status.textContent = 'A replay of a shared run: your keys are ignored, Esc ends it.';
  else if (page.notice) status.textContent = page.notice;
}
newRunButton.addEventListener('click', () => location.assign(location.pathname + location.search));

function offerShare(run, runText) {
  if (page.lastRun !== run) return;
  const url = runText ? `${location.origin}${location.pathname}${location.search}#run=${runText}` : '';
  shareButton.hidden = !runText;
  shareLine.hidden = true;
  shareLink.href = url;
  shareLink.textContent = url;
}

shareButton.addEventListener('click', () => {
  shareLine.hidden = false;
  navigator.clipboard?.writeText(shareLink.href).then(
    () => { status.textContent = 'The link is copied.'; }, () => {});
});

playAgainButton.addEventListener('click', () => {
  replaying = false;
  page.notice = null;
  if (location.hash) history.replaceState(null, '', location.pathname + location.search);
  startRun();
});

startRun();
