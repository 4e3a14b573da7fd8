// Game controllers in the page (the Gamepad API's standard layout, whose button 0 is the
// bottom face button, as A is on the desktop): the cursor, an outline on one cell that
// the d-pad or the left stick moves a cell at a push (two d-pad buttons or the stick
// between two axes: a diagonal step), again and again while held, and that A places; B
// and Start go on from a screen that waits for any key. The cursor starts on the centre
// at every new move, as in the desktop's window (keyboard/controller_cursor.h).
//
// The pads are looked at on a timer, and only while the program waits for a key or the
// run has ended (A or Start plays again): a page that waits with a controller plugged in
// costs what one without costs.

const DEAD_ZONE = 0.5;
const TAN_22_5 = 0.41421356;
export const FIRST_REPEAT_MS = 400;
export const REPEAT_MS = 250;
export const POLL_MS = 16;

const A = 0, B = 1, START = 9;
const UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

const sign = (v) => (v > 0 ? 1 : v < 0 ? -1 : 0);

// The direction a pad points in, as { dr, dc } (each -1, 0 or 1): the d-pad when any of
// it is held, else the left stick pushed past half way, in the nearest of eight directions.
export function pointing(pad) {
  const { up, down, left, right, x, y } = pad;
  if (up || down || left || right) return { dr: (down ? 1 : 0) - (up ? 1 : 0), dc: (right ? 1 : 0) - (left ? 1 : 0) };
  if (x * x + y * y < DEAD_ZONE * DEAD_ZONE) return { dr: 0, dc: 0 };
  const along = (mine, other) => (Math.abs(mine) > TAN_22_5 * Math.abs(other) ? sign(mine) : 0);
  return { dr: along(y, x), dc: along(x, y) };
}

export function createCursor() {
  let cell = { row: 1, col: 1 };
  let last = { dr: 0, dc: 0 };
  let repeatAt = 0;
  const clamp = (n) => Math.min(2, Math.max(0, n));
  return {
    get cell() { return { ...cell }; },
    centre() { cell = { row: 1, col: 1 }; },
    // The pad as it is at `ms`: true when the cursor moved.
    follow(pad, ms) {
      const now = pointing(pad);
      const still = now.dr === 0 && now.dc === 0;
      let step = false;
      if (now.dr !== last.dr || now.dc !== last.dc) {
        step = !still;
        repeatAt = ms + FIRST_REPEAT_MS;
      } else if (!still && ms >= repeatAt) {
        step = true;
        repeatAt = ms + REPEAT_MS;
      }
      last = now;
      if (!step) return false;
      const next = { row: clamp(cell.row + now.dr), col: clamp(cell.col + now.dc) };
      const moved = next.row !== cell.row || next.col !== cell.col;
      cell = next;
      return moved;
    },
  };
}

// What the pad in use calls its buttons, told by the name the browser gives it.
export function padNames(id) {
  if (/054c|playstation|dualshock|dualsense/i.test(id)) return { place: 'Cross', back: 'Circle', start: 'Options' };
  if (/057e|nintendo|switch|joy-con/i.test(id)) return { place: 'B', back: 'A', start: '+' };
  return { place: 'A', back: 'B', start: 'Start' };
}

// The help line once a run has ended.
export const RUN_ENDED = 'the run has ended';

const isMoveHint = (hint) => hint.startsWith('your move') || hint.startsWith('please again');

// The help line with a controller in use: the hint and what the pad's buttons do there.
export function controllerHint(hint, names) {
  if (isMoveHint(hint)) return `${hint} - d-pad or stick: choose a cell, ${names.place}: place it`;
  if (hint === RUN_ENDED) return `${hint} (${names.place} or ${names.start}: play again)`;
  return `${hint} (${names.place}, ${names.back} or ${names.start})`;
}

// The line a pad that the browser does not map to the standard layout gets, once.
export const unmappedLine = (id) =>
  `The controller "${id}" has a layout this browser does not know: it cannot play here.`;

// A pad as the cursor reads it, and its buttons held.
function readPad(pad) {
  const held = (n) => Boolean(pad.buttons[n]?.pressed);
  const axis = (n) => Math.max(-1, Math.min(1, pad.axes[n] || 0));
  return {
    state: { up: held(UP), down: held(DOWN), left: held(LEFT), right: held(RIGHT), x: axis(0), y: axis(1) },
    held: new Set([A, B, START].filter(held)),
  };
}

// Watches the controllers for the page. `page` tells: wanted() whether a key is waited
// for (or the run has ended), hint() the game's hint; it is told: place(cell) for A,
// press(start) for B or Start, showCursor(cell or null), help(line), note(line).
export function watchControllers(page) {
  const cursor = createCursor();
  const held = new Map();      // pad index -> buttons held at the last look
  const unmapped = new Set();  // the ids of pads already told of
  let names = null;            // of the pad in use, while one is connected
  let usedId = null;           // the pad pressed last
  let timer = null;
  let pads = [];
  let atMove = false;

  function connected() {
    const all = [...(navigator.getGamepads?.() ?? [])].filter((pad) => pad && pad.connected !== false);
    for (const pad of all) {
      if (pad.mapping !== 'standard' && !unmapped.has(pad.id)) {
        unmapped.add(pad.id);
        page.note(unmappedLine(pad.id));
      }
    }
    return all.filter((pad) => pad.mapping === 'standard');
  }

  function showHelp() {
    const hint = page.hint();
    page.help(names ? controllerHint(hint, names) : hint);
    page.showCursor(names && atMove ? cursor.cell : null);
  }

  // The pads' directions together: any d-pad button held on any of them, the stick
  // pushed furthest.
  function together(states) {
    const all = { up: false, down: false, left: false, right: false, x: 0, y: 0 };
    for (const s of states) {
      for (const key of ['up', 'down', 'left', 'right']) all[key] = all[key] || s[key];
      if (Math.hypot(s.x, s.y) > Math.hypot(all.x, all.y)) { all.x = s.x; all.y = s.y; }
    }
    return all;
  }

  function look() {
    timer = null;
    pads = connected();
    const inUse = pads.find((pad) => pad.id === usedId) ?? pads[0];
    const nowNames = inUse ? padNames(inUse.id) : null;
    if (nowNames?.place !== names?.place || !nowNames !== !names) { names = nowNames; showHelp(); }
    if (!pads.length || !page.wanted()) return;
    const read = pads.map((pad) => ({ pad, ...readPad(pad) }));
    if (cursor.follow(together(read.map((r) => r.state)), performance.now())) page.showCursor(atMove ? cursor.cell : null);
    for (const { pad, held: now } of read) {
      const before = held.get(pad.index) ?? new Set();
      held.set(pad.index, now);
      for (const button of now) {
        if (before.has(button)) continue;
        usedId = pad.id;
        if (button === A) page.place(cursor.cell);
        else page.press(button === START);
      }
    }
    timer = setTimeout(look, POLL_MS);
  }

  function wake() { if (timer === null) look(); }

  window.addEventListener('gamepadconnected', wake);
  window.addEventListener('gamepaddisconnected', () => { clearTimeout(timer); timer = null; look(); });
  document.addEventListener('visibilitychange', wake);
  wake();

  return {
    // The program waits for a key, or the run has ended: look at the pads again.
    wake,
    // The game's hint changed (or was told again, at a new move).
    hinted(hint) {
      atMove = isMoveHint(hint);
      if (hint.startsWith('your move')) cursor.centre();
      showHelp();
      wake();
    },
    get cursor() { return cursor.cell; },
  };
}
