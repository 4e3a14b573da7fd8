// The 640x480 canvas the program's screen is shown on, for every run of the page.
//
// Where the browser can, the canvas is handed to a worker (screen_worker.js), which
// draws the rectangles the host sends: a frame of the worker's canvas goes to the
// compositor from there, without a style, layout and paint of the page each time, and
// that is most of what an animated screen costs the browser. A browser without
// OffscreenCanvas draws on the canvas here, the same rectangles.
//
// The host (web_host.js) opens it once a run and sends it the changed rectangles of
// each frame, as { pixels (RGBA words), left, top, width, height }; the page reads it
// back for pictures of the screen, and so do the tests.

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

// The canvas drawn by the worker. Every request is answered in the order sent, after
// the rectangles sent before it.
function workerScreen(canvas) {
  const offscreen = canvas.transferControlToOffscreen();
  const worker = new Worker('screen_worker.js');
  worker.postMessage({ canvas: offscreen }, [offscreen]);
  worker.onerror = (event) => console.warn(`the screen's worker failed: ${event.message ?? 'not loaded'}`);
  const answers = new Map();
  let asked = 0;
  worker.onmessage = ({ data }) => {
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
    open: () => true,
    // One message a frame: the worker's canvas sends a frame for each message it draws.
    draw(rectangles) {
      worker.postMessage({ draw: rectangles }, rectangles.map((rectangle) => rectangle.pixels.buffer));
    },
    read: (left, top, width, height) => ask({ read: [left, top, width, height] }),
    picture: () => ask({ picture: 'image/png' }),
  };
}

// The canvas drawn here, on the page's own thread.
function pageScreen(canvas) {
  const context = canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
  return {
    drawnBy: 'page',
    open() {
      if (!context) return false;
      canvas.width = WIDTH;
      canvas.height = HEIGHT;
      return true;
    },
    draw(rectangles) {
      for (const { pixels, left, top, width, height } of rectangles) {
        context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), width, height), left, top);
      }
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
