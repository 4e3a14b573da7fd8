// The page around the game: it starts a run of the program (tictactoe.js, built with
// emscripten), scales the screen, hands it the keys, and after the run offers the
// credits file the program wrote.
import { dosKey } from './keymap.js';

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const textScreen = document.getElementById('text-screen');
const status = document.getElementById('status');
const afterRun = document.getElementById('after-run');
const afterRunTitle = document.getElementById('after-run-title');
const creditsNote = document.getElementById('credits-note');
const creditsText = document.getElementById('credits-text');
const downloadButton = document.getElementById('download');
const playAgainButton = document.getElementById('play-again');
const fullscreenButton = document.getElementById('fullscreen');

const WIDTH = 640;
const HEIGHT = 480;

// What a test (or a curious player, from the console) can see of the page.
const page = {
  run: null,          // the module object of the run in progress
  lastRun: null,      // and of the run before, once it has ended
  firstFrameMs: null, // when the first frame was drawn, in ms after navigation
  runsEnded: 0,
  exitCode: null,
};
window.ticTacToe = page;

let credits = null;  // the bytes of the credits file of the last run

// ---- Scaling ----------------------------------------------------------------------

// The screen is shown at a whole multiple of its size in device pixels, so every pixel
// of the game is a crisp square; only a window smaller than the screen shrinks it.
function fitScreen() {
  const dpr = window.devicePixelRatio || 1;
  const full = document.fullscreenElement === stage;
  const width = full ? window.innerWidth : window.innerWidth - 24;
  const height = full ? window.innerHeight : window.innerHeight - 80;
  const multiple = Math.floor(Math.min((width * dpr) / WIDTH, (height * dpr) / HEIGHT));
  const scale = multiple >= 1 ? multiple / dpr : Math.max(0.25, Math.min(width / WIDTH, height / HEIGHT));
  const cssWidth = `${WIDTH * scale}px`;
  const cssHeight = `${HEIGHT * scale}px`;
  for (const element of [canvas, textScreen]) {
    element.style.width = cssWidth;
    element.style.height = cssHeight;
  }
  // The text screen has 80 columns of 25 rows in the same box.
  textScreen.style.fontSize = `${(HEIGHT * scale) / 25 / 1.2}px`;
  textScreen.style.lineHeight = `${(HEIGHT * scale) / 25}px`;
}
window.addEventListener('resize', fitScreen);
document.addEventListener('fullscreenchange', () => { fitScreen(); canvas.focus(); });

fullscreenButton.addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  canvas.focus();
});

// ---- Keyboard ---------------------------------------------------------------------

// While the game runs, every key it can read is its own: no scrolling on arrows or
// Space, no browser action on the F-keys or Ctrl+letter where a page may prevent it.
document.addEventListener('keydown', (event) => {
  if (!page.run) return;
  const key = dosKey(event);
  if (!key) return;
  event.preventDefault();
  page.run.host.pushKey(key.ascii, key.scan);
});

// The game takes keyboard focus on load and on a click anywhere on the page.
document.addEventListener('mousedown', (event) => {
  if (page.run && !(event.target instanceof HTMLButtonElement)) {
    event.preventDefault();
    canvas.focus();
  }
});

// ---- Runs -------------------------------------------------------------------------

function startRun() {
  credits = null;
  afterRun.hidden = true;
  stage.hidden = false;
  canvas.hidden = false;
  textScreen.hidden = true;
  textScreen.textContent = '';
  status.textContent = 'Loading\u2026';
  fullscreenButton.hidden = !document.fullscreenEnabled;
  page.exitCode = null;

  const run = {
    canvas,
    textScreen,
    onRuntimeInitialized() {
      status.textContent = 'The game reads the keyboard: click its screen if keys do nothing.';
    },
    onFirstFrame(ms) {
      if (page.firstFrameMs === null) page.firstFrameMs = ms;
    },
    onRunEnded(exitCode, creditsPath, recordingPath) {
      runEnded(run, exitCode, creditsPath);
      offerRecording(run, recordingPath);
    },
    onAbort(what) {
      status.textContent = `The game stopped unexpectedly: ${what}`;
      page.run = null;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  page.run = run;
  // The factory fills in `run` at once (its `host` first), then loads and starts the
  // program.
  window.createTicTacToe(run);
  canvas.focus();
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
  stage.hidden = textScreen.textContent.trim() === '';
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
  fullscreenButton.hidden = true;
  if (document.fullscreenElement) document.exitFullscreen();
  playAgainButton.focus();
}

downloadButton.addEventListener('click', () => {
  if (!credits) return;
  const url = URL.createObjectURL(new Blob([credits], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'TicTacToe.txt';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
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
  if (!recording) return;
  const url = URL.createObjectURL(new Blob([recording], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'run.keys';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
});

playAgainButton.addEventListener('click', startRun);

fitScreen();
startRun();
