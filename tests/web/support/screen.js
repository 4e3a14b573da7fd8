// Reading the game's screen and state from the page, as a player would see them: the
// canvas pixels, the text screen and the page around them; plus the host's notice of
// a blocking key read, so that a test types only when the program is waiting.

// The pixels of the screen are read from the page's screen (src/platform/web/page/screen.js), which reads
// the canvas itself: the canvas of a worker, where the page has one, after every
// rectangle sent to it before. What the test needs of them is made in the page, so that
// only that comes back: the first pixel's colour, the count of each colour, or every
// RGBA byte as one comma-separated list.
async function readScreen(page, left, top, width, height, what) {
  return page.evaluate(async ([left, top, width, height, what]) => {
    const data = await window.ticTacToe.screen.read(left, top, width, height);
    const rgb = (i) => (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    if (what === 'pixel') return rgb(0);
    if (what === 'list') return data.join(',');
    const counts = {};
    for (let i = 0; i < data.length; i += 4) counts[rgb(i)] = (counts[rgb(i)] || 0) + 1;
    return counts;
  }, [left, top, width, height, what]);
}

// The 16 colours of the screen, as the canvas shows them.
export const COLOUR = {
  black: 0x000000, blue: 0x0000aa, green: 0x00aa00, cyan: 0x00aaaa, red: 0xaa0000,
  magenta: 0xaa00aa, brown: 0xaa5500, lightGrey: 0xaaaaaa, darkGrey: 0x555555,
  lightBlue: 0x5555ff, lightGreen: 0x55ff55, lightCyan: 0x55ffff, lightRed: 0xff5555,
  lightMagenta: 0xff55ff, yellow: 0xffff55, white: 0xffffff,
};

// The colour (0xRRGGBB) of a canvas pixel.
export async function pixel(page, x, y) {
  return readScreen(page, x, y, 1, 1, 'pixel');
}

// How many pixels of each colour the rectangle from (left, top) to (right, bottom),
// edges included, holds: { 0xRRGGBB: count }.
export async function colourCounts(page, left, top, right, bottom) {
  return readScreen(page, left, top, right - left + 1, bottom - top + 1, 'counts');
}

export async function has(page, colour, left, top, right, bottom) {
  return ((await colourCounts(page, left, top, right, bottom))[colour] || 0) > 0;
}

// All the canvas's pixels, to compare two moments of the screen.
export async function snapshot(page, left = 0, top = 0, right = 639, bottom = 479) {
  return readScreen(page, left, top, right - left + 1, bottom - top + 1, 'list');
}

// How many times the program has blocked on a key read so far.
export async function keyWaits(page) {
  return page.evaluate(() => window.ticTacToe.run?.host.keyWaits ?? 0);
}

// Waits until the program blocks on a key read for the (after+1)-th time or later,
// with every key typed so far taken, and returns the count of blocking reads.
export async function untilKeyRead(page, after = 0, timeout = 30_000) {
  const handle = await page.waitForFunction((after) => {
    const host = window.ticTacToe.run?.host;
    return host && host.waitingForKey && host.keyWaits > after && host.queuedKeys() === 0
      ? host.keyWaits : 0;
  }, after, { timeout, polling: 20 });
  return handle.jsonValue();
}

// Waits until `check` (run again and again) resolves to true.
export async function until(check, timeout = 15_000, what = 'the screen') {
  const end = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// Waits until `check` (run again and again) returns without throwing, and returns what
// it returns: a few assertions on what the browser lays out in its own time, that must
// all hold at one look. At the deadline the last failure is thrown.
export async function untilPasses(check, timeout = 15_000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      return await check();
    } catch (error) {
      if (Date.now() > end) {
        error.message += ` (still so after ${timeout} ms)`;
        throw error;
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// Checks that `check` (run again and again) resolves to true at every look for `ms`
// milliseconds: what the browser would do in its own time has had that long to show.
export async function holdsFor(check, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    if (!(await check())) throw new Error(`no longer so: ${what}`);
    if (Date.now() > end) return;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// The same, with `condition` a function run in the page (given `argument`): a smooth
// scroll or a focus change that a key started has had `ms` to show.
export async function stillFor(page, ms, condition, what, argument = undefined) {
  await holdsFor(() => page.evaluate(condition, argument), ms, what);
}
