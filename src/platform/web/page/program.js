// A run of the program (tictactoe.js and its host, web_host.js), seen from the page:
// in the program's worker where the screen is drawn there (screen.js), else on the
// page's own thread. Either way the page and the program talk in the same messages,
// so the page, and a test, see the run the same way: `run.host` holds the page's
// copy of the host's state, the hooks on presentations and tones, and the page's
// parts of the host (the speaker, the text screen).
//
// The program's messages: { type: 'state', waitingForKey, keyWaits, queued, seen,
// lastKeyRead, uploads }, { type: 'display', open }, { type: 'firstFrame', at },
// { type: 'presented', at, frame, rectangles } (while the page watches), { type: 'tone',
// hz }, { type: 'silence' }, { type: 'clearText' }, { type: 'writeText', text },
// { type: 'call', name, args } (a callback of the page's, by name) and { type:
// 'runEnded', exitCode, creditsPath, recordingPath, runText, files }; `at` is a moment
// of the wall clock in milliseconds (performance.timeOrigin + performance.now()).
// The page's are in web_host.js.
import { createSpeaker } from './speaker.js';
import { createTextScreen } from './text_screen.js';

let runs = 0;

// The page's side of the host: what the page and the tests see of the run, kept up to
// date by the program's messages; `send` carries the page's to the program.
function pageHost(options, send) {
  const { screen, canvas, textScreen } = options;
  const speaker = createSpeaker();
  const text = createTextScreen(textScreen);
  let sent = 0;       // the number of the latest key sent
  let reported = { queued: 0, seen: 0 };
  let watcher = null;

  function showTextScreen(show) {
    if (textScreen) textScreen.hidden = !show;
    if (canvas) canvas.hidden = show;
  }

  const host = {
    waitingForKey: false,  // the program is blocked reading a key
    keyWaits: 0,           // how many times it has blocked so
    lastKeyRead: null,     // 'echo' (getche: a move's digits), 'plain' (getch), or null before the first
    displayOpen: false,
    muted: false,          // the page's Mute: the speaker sounds nothing, the program never knows
    uploads: { rectangles: 0, pixels: 0 },  // how many rectangles and pixels the program drew
    // Set by a test to hear the speaker: called with the frequency of each tone, 0 for
    // silence.
    onSound: null,

    // Set by a test to watch the program's presentations: called with the moment of
    // each one (performance.now() milliseconds), a function that reads a pixel's
    // colour index, and the rectangles drawn: { left, top, width, height }. While it is
    // set, the program goes on after a presentation once the watcher has seen it.
    get onPresent() { return watcher; },
    set onPresent(value) {
      const watching = typeof value === 'function';
      if (watching !== (watcher !== null)) send({ type: 'watch', presents: watching });
      watcher = watching ? value : null;
    },

    pushKey(ascii, scan) {
      host.pushEntry((ascii & 255) | ((scan & 255) << 8));
    },
    // A key press or a tap is also the user gesture that lets a page make sound.
    pushEntry(code) {
      speaker.wake();
      send({ type: 'key', code, number: ++sent });
    },
    // The keys handed in that the program has not taken yet.
    queuedKeys: () => reported.queued + (sent - reported.seen),

    tone(hz) {
      host.onSound?.(hz);
      speaker.tone(hz);
    },
    silence() {
      host.onSound?.(0);
      speaker.silence();
    },
    setMuted(muted) {
      host.muted = Boolean(muted);
      speaker.setMuted(host.muted);
    },
    textLines: () => text.lines(),
  };

  host.receive = function (message) {
    switch (message.type) {
      case 'state': {
        reported = message;
        // A new blocking read: the page looks at its controllers now (page.js).
        const newWait = message.waitingForKey && message.keyWaits > host.keyWaits;
        host.waitingForKey = message.waitingForKey;
        host.keyWaits = message.keyWaits;
        if (newWait) host.onKeyWait?.();
        host.lastKeyRead = message.lastKeyRead;
        Object.assign(host.uploads, message.uploads);
        break;
      }
      case 'display':
        host.displayOpen = message.open;
        if (message.open) screen.open();
        showTextScreen(!message.open);
        break;
      case 'firstFrame':
        options.onFirstFrame?.(message.at - performance.timeOrigin);
        break;
      case 'presented':
        if (watcher) {
          const { frame } = message;
          watcher(message.at - performance.timeOrigin, (x, y) => frame[y * screen.width + x], message.rectangles);
        }
        send({ type: 'presentSeen' });
        break;
      case 'tone':
        host.tone(message.hz);
        break;
      case 'silence':
        host.silence();
        break;
      case 'clearText':
      case 'writeText':
        if (message.type === 'clearText') text.clear();
        else text.write(message.text);
        // The text screen is what shows while the display is closed.
        if (!host.displayOpen) showTextScreen(true);
        break;
      case 'call':
        options[message.name]?.(...message.args);
        break;
      case 'runEnded':
        speaker.close();
        host.waitingForKey = false;
        host.receiveEnd?.(message);
        break;
    }
  };
  return host;
}

// The files a run left, as the program's memory file system would read them: the page
// keeps them once the program is gone.
function keptFiles(files) {
  return {
    readFile(path) {
      const bytes = files[path];
      if (!bytes) throw new Error(`${path}: no such file`);
      return bytes.slice();
    },
  };
}

// The page's callbacks a run may call: every `on...` function of `options`, and print
// and printErr.
function callbackNames(options) {
  return Object.keys(options).filter((name) => typeof options[name] === 'function' &&
    (/^on[A-Z]/.test(name) || name === 'print' || name === 'printErr'));
}

// Starts a run. `options`: `screen` (screen.js), `canvas`, `textScreen`, `program` (the
// compiled WebAssembly.Module), `fonts` (the font package's bytes, or null), `factory`
// (tictactoe.js's text, where the run goes to the worker; on the page the script is
// loaded already), `arguments`, and the page's callbacks: `onFirstFrame(ms)`,
// `onRunEnded(exitCode, creditsPath, recordingPath, runText)`, `onStartFailed(why)`,
// `onAbort(what)`, `onRuntimeInitialized()` and those the program calls by name
// (`onHint`, `onBoard`, `onSay`, `onNotice`, `print`, `printErr`, ...).
// Returns the run: { host, FS (the files it left, once it has ended) }, and its
// exported calls (`_tictactoe_read_board()`, ...), made by message.
export function startProgram(options) {
  const number = ++runs;
  const { screen } = options;
  const worker = screen.program ?? null;
  let module = null;  // on the page: the program's module object
  const send = worker
    ? (message, transfer) => { message.run = number; worker.post(message, transfer); }
    : (message) => module?.host.receive(message);
  const host = pageHost(options, send);
  const run = { host, FS: null };
  let ended = false;
  host.receiveEnd = ({ exitCode, creditsPath, recordingPath, runText, files }) => {
    ended = true;
    run.FS = keptFiles(files);
    options.onRunEnded?.(exitCode, creditsPath, recordingPath, runText);
  };

  const callbacks = callbackNames(options).filter((name) => !['onFirstFrame', 'onRunEnded'].includes(name));
  if (worker) {
    worker.onMessage = (message) => { if (message.run === number) host.receive(message); };
    worker.onError = (what) => { if (!ended) options.onAbort?.(what); };
    worker.post({
      type: 'start', run: number, program: options.program, fonts: options.fonts, factory: options.factory,
      args: options.arguments ?? [], callbacks,
    });
  } else {
    module = {
      context: screen.context,
      toPage: (message) => host.receive(message),
      arguments: options.arguments ?? [],
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(options.program, imports).then((instance) => receiveInstance(instance, options.program),
          (error) => options.onStartFailed?.(error.message));
        return {};
      },
      getPreloadedPackage: () => (options.fonts ? options.fonts.slice(0) : null),
    };
    for (const name of callbacks) module[name] = options[name];
    window.createTicTacToe(module);
  }

  // The program's exported calls, by name, as the page makes them.
  const proxy = new Proxy(run, {
    get(target, name) {
      if (name in target || typeof name !== 'string' || !name.startsWith('_tictactoe_')) return target[name];
      return (...args) => send({ type: 'call', name, args });
    },
  });
  return proxy;
}
