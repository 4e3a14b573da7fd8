// The program's own thread: every run of the page's program (tictactoe.js, with its
// host web_host.js) runs here, on the canvas the page handed over, and draws its
// screen itself; the page keeps what needs the page (sound, the text screen, speech,
// the board's cells, downloads) and hears of it in messages (web/program.js).
//
// From the page: { type: 'canvas', canvas } once; { type: 'start', run, program
// (a compiled WebAssembly.Module), fonts, factory (the text of tictactoe.js), args,
// callbacks (the names of the page's callbacks) } for each run; { type: 'read', id,
// box } and { type: 'picture', id, kind }, answered with { type: 'answer', id, value }
// after everything drawn before; and the run's own messages, tagged with its number.
let context = null;
let current = null;  // { number, module } of the run in progress

// What the program says between two of its waits goes to the page as one message (a
// sentence and the board's marks it brings, a key taken and the read that follows), so
// the page handles it in one task and is never seen halfway: sent once the program
// waits again, a state replacing the one before it.
let outbox = [];
let transfers = [];
function toPageSoon(message, transfer) {
  if (outbox.length === 0) queueMicrotask(sendOutbox);
  if (message.type === 'state') outbox = outbox.filter((earlier) => earlier.type !== 'state');
  outbox.push(message);
  if (transfer) transfers.push(...transfer);
}
function sendOutbox() {
  if (outbox.length === 0) return;
  const messages = outbox;
  const moved = transfers;
  outbox = [];
  transfers = [];
  postMessage({ type: 'batch', messages }, moved);
}

function answer(id, work) {
  Promise.resolve()
    .then(work)
    .then((value) => {
      sendOutbox();
      postMessage({ type: 'answer', id, value }, value instanceof Uint8ClampedArray ? [value.buffer] : []);
    }, (error) => {
      sendOutbox();
      postMessage({ type: 'answer', id, error: String(error) });
    });
}

function start({ run, program, fonts, factory, args, callbacks }) {
  if (typeof createTicTacToe !== 'function') {
    const url = URL.createObjectURL(new Blob([factory], { type: 'text/javascript' }));
    try {
      importScripts(url);
    } finally {
      URL.revokeObjectURL(url);
    }
  }
  const toPage = (message, transfer) => {
    message.run = run;
    toPageSoon(message, transfer);
  };
  const module = {
    context,
    toPage,
    arguments: args,
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(program, imports).then((instance) => receiveInstance(instance, program),
        (error) => toPage({ type: 'call', name: 'onStartFailed', args: [error.message] }));
      return {};
    },
    getPreloadedPackage: () => (fonts ? fonts.slice(0) : null),
  };
  for (const name of callbacks) module[name] = (...values) => toPage({ type: 'call', name, args: values });
  current = { number: run, module };
  createTicTacToe(module);
}

onmessage = ({ data }) => {
  switch (data.type) {
    case 'canvas':
      context = data.canvas.getContext('2d', { alpha: false });
      context.fillStyle = '#000';
      context.fillRect(0, 0, data.canvas.width, data.canvas.height);
      break;
    case 'start':
      start(data);
      break;
    case 'read': {
      // What the program has shown is on the canvas first.
      current?.module.host?.drawWaiting();
      const [left, top, width, height] = data.box;
      answer(data.id, () => context.getImageData(left, top, width, height).data);
      break;
    }
    case 'picture':
      current?.module.host?.drawWaiting();
      answer(data.id, () => context.canvas.convertToBlob({ type: data.kind }));
      break;
    default:
      if (current && data.run === current.number) current.module.host?.receive(data);
  }
};
