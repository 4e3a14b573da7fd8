// Draws the game's screen on the canvas the page handed over (screen.js): the changed
// rectangles of each frame as the host sends them, and answers the page's requests to
// read the canvas back. A frame goes to the display when a message has been handled.
let context = null;

function answer(id, work) {
  Promise.resolve()
    .then(work)
    .then((value) => postMessage({ id, value }), (error) => postMessage({ id, error: String(error) }));
}

onmessage = ({ data }) => {
  if (data.canvas) {
    context = data.canvas.getContext('2d', { alpha: false });
    context.fillStyle = '#000';
    context.fillRect(0, 0, data.canvas.width, data.canvas.height);
  } else if (data.draw) {
    for (const { pixels, left, top, width, height } of data.draw) {
      context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), width, height), left, top);
    }
  } else if (data.read) {
    const [left, top, width, height] = data.read;
    answer(data.id, () => context.getImageData(left, top, width, height).data);
  } else if (data.picture) {
    answer(data.id, () => context.canvas.convertToBlob({ type: data.picture }));
  }
};
