// The 640x480 canvas the program's screen is shown on, for every run of the page.
//
// Where the browser can, the canvas is handed to the program's worker
// (program_worker.js), where the program runs and draws its changed rectangles itself:
// a frame of the worker's canvas goes to the compositor from there, and the page's
// thread has no part in an animated screen. A browser without OffscreenCanvas runs the
// program on the page, which draws on the canvas here.
//
// The page reads the screen back for pictures of the screen, and so do the tests.

const WIDTH = 640;
const HEIGHT = 480;

function canDrawOffscreen(canvas) {
  if (!canvas.transferControlToOffscreen || typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function') {
    return false;
  }
  try {
    return new OffscreenCanvas(1, 1).getContext('2d') !== null;
  } catch {
    return false;
  }
}

// The canvas of the program's worker. Every request is answered in the order sent,
// after everything the program drew before it. `program` carries the program's own
// messages both ways (web/program.js).
function workerScreen(canvas) {
  const offscreen = canvas.transferControlToOffscreen();
  const worker = new Worker('program_worker.js');
  worker.postMessage({ type: 'canvas', canvas: offscreen }, [offscreen]);
  const program = {
    post: (message, transfer = []) => worker.postMessage(message, transfer),
    onMessage: null,
    onError: null,
  };
  worker.onerror = (event) => {
    const what = event.message ?? 'the program\'s worker could not be loaded';
    console.warn(`the program's worker failed: ${what}`);
    program.onError?.(what);
  };
  const answers = new Map();
  let asked = 0;
  worker.onmessage = ({ data }) => {
    if (data.type === 'batch') {
      for (const message of data.messages) program.onMessage?.(message);
      return;
    }
    const answer = answers.get(data.id);
    answers.delete(data.id);
    if (!answer) return;
    if (data.error) answer.reject(new Error(data.error));
    else answer.resolve(data.value);
  };
  const ask = (request) => new Promise((resolve, reject) => {
    const id = ++asked;
    answers.set(id, { resolve, reject });
    worker.postMessage({ ...request, id });
  });
  return {
    drawnBy: 'worker',
    program,
    open: () => true,
    read: (left, top, width, height) => ask({ type: 'read', box: [left, top, width, height] }),
    picture: () => ask({ type: 'picture', kind: 'image/png' }),
  };
}

// The canvas drawn on the page's own thread, by the program run there.
function pageScreen(canvas) {
  const context = canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
  return {
    drawnBy: 'page',
    context,
    open() {
      if (!context) return false;
      canvas.width = WIDTH;
      canvas.height = HEIGHT;
      return true;
    },
    async read(left, top, width, height) {
      if (!context) throw new Error('the canvas cannot be drawn on');
      return context.getImageData(left, top, width, height).data;
    },
    picture: () => new Promise((resolve, reject) => {
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture'))), 'image/png');
    }),
  };
}

// The screen on `canvas`, made once for the canvas: a canvas goes to a worker only once.
export function createScreen(canvas) {
  const screen = canDrawOffscreen(canvas) ? workerScreen(canvas) : pageScreen(canvas);
  screen.width = WIDTH;
  screen.height = HEIGHT;
  return screen;
}
