// A game controller in the page, through a Gamepad API double, on a phone (touch, the pad
// on show): a whole run by the cursor alone, the help line naming the pad's buttons, a
// pad the browser cannot map told of once, and no look at the pads but while the game
// waits for a key.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchBrowser } from './support/browser.js';
import { helpLine, onPhone, padMarks } from './support/phone.js';
import { COLOUR, pixel, until, untilKeyRead } from './support/screen.js';
import { checkCreditsLines, promptShown, untilTitleAnimates } from './support/game.js';
import { createCursor, controllerHint, padNames, pointing } from '../../src/platform/web/page/controller_cursor.js';

const XBOX = 'Xbox 360 Controller (XInput STANDARD GAMEPAD)';
const DUALSENSE = 'DualSense Wireless Controller (STANDARD GAMEPAD Vendor: 054c Product: 0ce6)';

const session = browserForFile(launchBrowser);

// The Gamepad API double, installed before the page's scripts: one pad whose buttons
// and stick a test sets, and a count of the page's looks at the pads and of the
// animation frames it asks for.
function installPad([id, mapping]) {
  const pad = {
    index: 0, id, connected: true, mapping, timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
  };
  window.padLooks = 0;
  navigator.getGamepads = () => { window.padLooks++; return [pad]; };
  window.frames_asked = 0;
  const askFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => { window.frames_asked++; return askFrame(callback); };
  window.testPad = {
    set(buttons, axes = [0, 0]) {
      pad.buttons.forEach((button, n) => { button.pressed = buttons.includes(n); button.value = button.pressed ? 1 : 0; });
      pad.axes = [...axes, 0, 0];
    },
  };
}

const withPad = (pad, body) => onPhone(session.browser, body, { init: [installPad, pad] });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// A press held for a few of the page's looks, then let go.
async function padPress(page, buttons, axes) {
  await page.evaluate(([b, a]) => window.testPad.set(b, a), [buttons, axes]);
  await sleep(100);
  await page.evaluate(() => window.testPad.set([]));
  await sleep(100);
}
const A = 0, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
const cursorCell = (page) => page.evaluate(() => window.ticTacToe.controllers.cursor);

// Where the cursor is shown: the pad's outlined cell, and the screen's box in screen pixels.
const cursorShown = (page) => page.evaluate(() => {
  const outlined = [...document.querySelectorAll('#pad button')].flatMap((b, n) => (b.classList.contains('cursor') ? [n] : []));
  const box = document.getElementById('cursor');
  const screen = document.getElementById('screen').getBoundingClientRect();
  const r = box.getBoundingClientRect();
  const scale = screen.width / 640;
  return { outlined, hidden: box.hidden, x: (r.left + 3 - screen.left) / scale, y: (r.top + 3 - screen.top) / scale };
});

test('the cursor\'s rules: a cell a push, held on after 400 ms, the stick in eight directions', () => {
  const pad = (o) => ({ up: false, down: false, left: false, right: false, x: 0, y: 0, ...o });
  const cases = [
    ['a push', [[pad({ right: true }), 0]], { row: 1, col: 2 }],
    ['held briefly', [[pad({ up: true }), 0], [pad({ up: true }), 390]], { row: 0, col: 1 }],
    ['held on', [[pad({ down: true }), 0], [pad({}), 10], [pad({ up: true }), 20], [pad({ up: true }), 420]], { row: 0, col: 1 }],
    ['a diagonal of two buttons', [[pad({ down: true, left: true }), 0]], { row: 2, col: 0 }],
    ['the stick between two axes', [[pad({ x: 0.7, y: -0.7 }), 0]], { row: 0, col: 2 }],
    ['the stick barely off its rest', [[pad({ x: 0.3, y: 0.3 }), 0]], { row: 1, col: 1 }],
    ['the edge holds it', [[pad({ left: true }), 0], [pad({}), 10], [pad({ left: true }), 20]], { row: 1, col: 0 }],
  ];
  for (const [what, steps, cell] of cases) {
    const cursor = createCursor();
    for (const [state, ms] of steps) cursor.follow(state, ms);
    assert.deepEqual(cursor.cell, cell, what);
  }
  assert.deepEqual(pointing(pad({ x: 0.95, y: 0.2 })), { dr: 0, dc: 1 });
  assert.equal(controllerHint('press a key', padNames(DUALSENSE)), 'press a key (Cross, Circle or Options)');
  assert.equal(controllerHint('your move: row, then column (0-2)', padNames(XBOX)),
    'your move: row, then column (0-2) - d-pad or stick: choose a cell, A: place it');
  assert.equal(padNames('Pro Controller (STANDARD GAMEPAD Vendor: 057e Product: 2009)').place, 'B');
});

// The d-pad presses that take the cursor from `from` to `to`, a diagonal step at a time.
function steps(from, to) {
  const presses = [];
  let { row, col } = from;
  while (row !== to.row || col !== to.col) {
    const buttons = [];
    if (to.row < row) { buttons.push(UP); row--; } else if (to.row > row) { buttons.push(DOWN); row++; }
    if (to.col < col) { buttons.push(LEFT); col--; } else if (to.col > col) { buttons.push(RIGHT); col++; }
    presses.push(buttons);
  }
  return presses;
}

test('a whole run by the controller\'s cursor alone, to the credits file, and Start plays again', async () => {
  await withPad([XBOX, 'standard'], async (page) => {
    await untilTitleAnimates(page);
    await until(async () => (await helpLine(page)) === 'press a key (A, B or Start)', 10_000, 'the help line naming A, B and Start');
    await padPress(page, [START]);
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    let waits = 0;
    let moves = 0;
    for (;;) {
      waits = await untilKeyRead(page, waits);
      if (!(await promptShown(page))) break;
      assert.match(await helpLine(page), / - d-pad or stick: choose a cell, A: place it$/);
      // The cursor starts on the centre at every move.
      assert.deepEqual(await cursorCell(page), { row: 1, col: 1 });
      const marks = await padMarks(page);
      // The far corners first: two steps of the d-pad, shown as they are taken.
      const target = [0, 8, 2, 6, 1, 3, 5, 7, 4].find((n) => marks[n] === '');
      const cell = { row: Math.floor(target / 3), col: target % 3 };
      for (const buttons of steps({ row: 1, col: 1 }, cell)) await padPress(page, buttons);
      assert.deepEqual(await cursorCell(page), cell);
      const shown = await cursorShown(page);
      assert.deepEqual(shown.outlined, [target], 'the pad outlines the cursor\'s cell');
      assert.equal(shown.hidden, false);
      assert.ok(Math.abs(shown.x - (270 + 30 * cell.col)) < 1 && Math.abs(shown.y - (120 + 30 * cell.row)) < 1,
        `the screen's outline is on the cell: ${JSON.stringify(shown)}`);
      await padPress(page, [A]);
      await until(async () => (await padMarks(page))[target] === 'X', 10_000, `X at ${JSON.stringify(cell)}`);
      moves++;
    }
    assert.ok(moves >= 2);
    assert.equal((await cursorShown(page)).outlined.length, 0, 'no cursor once no move is read');
    await padPress(page, [A]);
    await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
    await padPress(page, [A]);
    await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 10_000 });
    assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 0);
    checkCreditsLines((await page.locator('#credits-text').textContent()).split('\n'));
    assert.equal(await helpLine(page), 'the run has ended (A or Start: play again)');
    await padPress(page, [START]);
    await page.waitForFunction(() => window.ticTacToe.run !== null && window.ticTacToe.run.host, null, { timeout: 10_000 });
    await untilTitleAnimates(page);
  });
});

test('the help line names the buttons of the pad in use', async () => {
  await withPad([DUALSENSE, 'standard'], async (page) => {
    await untilTitleAnimates(page);
    await until(async () => (await helpLine(page)) === 'press a key (Cross, Circle or Options)', 10_000, 'the DualSense\'s names');
    await padPress(page, [START]);
    await untilKeyRead(page, 0);
    await until(async () => / - d-pad or stick: choose a cell, Cross: place it$/.test(await helpLine(page)), 10_000,
      'Cross at a move');
  });
});

test('a pad the browser does not map gets one line, and plays nothing', async () => {
  await withPad(['Some Odd Pad (Vendor: 1234 Product: 5678)', ''], async (page) => {
    await untilTitleAnimates(page);
    const line = 'The controller "Some Odd Pad (Vendor: 1234 Product: 5678)" has a layout this browser does not know: it cannot play here.';
    await until(async () => (await page.locator('#pad-note').textContent()) === line, 10_000, 'the line');
    assert.ok(await page.locator('#pad-note').isVisible());
    await padPress(page, [START]);
    await padPress(page, [A]);
    await sleep(500);
    assert.notEqual(await pixel(page, 300, 165), COLOUR.lightGreen, 'the title goes on');
    assert.equal(await helpLine(page), 'press a key');
  });
});

test('with a pad plugged in, the page asks no animation frame while it waits, and looks at the pad only then', async () => {
  await withPad([XBOX, 'standard'], async (page) => {
    await untilTitleAnimates(page);
    await padPress(page, [START]);
    await untilKeyRead(page, 0);
    // At the move's read: the pad is looked at, on a timer, never by animation frames.
    const before = await page.evaluate(() => ({ looks: window.padLooks, frames: window.frames_asked }));
    await sleep(1000);
    const after = await page.evaluate(() => ({ looks: window.padLooks, frames: window.frames_asked }));
    assert.equal(after.frames - before.frames, 0, 'no animation frame');
    const looks = after.looks - before.looks;
    assert.ok(looks >= 20 && looks <= 80, `${looks} looks at the pad in a second of waiting`);
    // The computer's move, the pause after it: no key is waited for, the pad is not looked at.
    const marks = await padMarks(page);
    const free = [0, 2, 6, 8].find((n) => marks[n] === '');
    for (const buttons of steps({ row: 1, col: 1 }, { row: Math.floor(free / 3), col: free % 3 })) {
      await padPress(page, buttons);
    }
    const ended = await page.evaluate(() => {
      const host = window.ticTacToe.run.host;
      return new Promise((resolve) => {
        let start = null;
        const deadline = performance.now() + 10_000;
        const check = () => {
          if (!host.waitingForKey && start === null) start = window.padLooks;
          if (start !== null && host.waitingForKey) { resolve({ looks: window.padLooks - start }); return; }
          if (performance.now() > deadline) { resolve({ looks: Infinity }); return; }
          setTimeout(check, 1);
        };
        window.testPad.set([0]);
        setTimeout(() => window.testPad.set([]), 80);
        check();
      });
    });
    assert.ok(ended.looks <= 8, `${ended.looks} looks while the game did not wait for a key`);
  });
});
