// Every hand on a phone (390x844, touch, three device pixels a CSS pixel): a near miss
// types nothing, a tap during the beeps ends one screen, the cell pad's size and place,
// nothing wider than the page at the widths of phones, a whole run by the pad alone, a
// controller through the Gamepad API, and the help line that says what the game waits for.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchBrowser } from './support/browser.js';
import { onPhone, padMarks, pressPadCell, untilHelp } from './support/phone.js';
import { COLOUR, has, pixel, stillFor, until, untilKeyRead } from './support/screen.js';
import { checkCreditsLines, promptShown, untilTitleAnimates } from './support/game.js';


const HINT = {
  anyKey: 'press a key',
  move: 'your move: row, then column (0-2)',
  again: 'please again: row, then column',
};

const session = browserForFile(launchBrowser);

const withPhone = (body, beforeLoad = null) => onPhone(session.browser, body, { init: beforeLoad && [beforeLoad] });

const screenRect = (page) => page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());

// The page point of screen pixel (x, y), less `left` CSS px.
async function pagePoint(page, x, y, left = 0) {
  const rect = await screenRect(page);
  return [rect.left + (x * rect.width) / 640 - left, rect.top + ((y + 0.5) * rect.height) / 480];
}
const tapCell = async (page, row, col) => page.touchscreen.tap(...await pagePoint(page, 285 + 30 * col, 135 + 30 * row));

async function untilMark(page, row, col, mark) {
  await until(async () => (await padMarks(page))[row * 3 + col] === mark, 10_000, `${mark} at (${row}, ${col})`);
  assert.equal(await page.locator('#pad button').nth(row * 3 + col).getAttribute('aria-label'),
    `row ${row}, column ${col}, ${mark}`);
}
const pleaseAgain = (page) => has(page, COLOUR.red, 270, 320, 365, 327);

async function toTheBoard(page) {
  await untilTitleAnimates(page);
  await untilHelp(page, HINT.anyKey);
  await page.touchscreen.tap(...await pagePoint(page, 315, 400));
  await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
}

// Waits for the next key read: true at a move's prompt, false at the result.
async function untilTurn(page, waits) {
  const next = await untilKeyRead(page, waits);
  return { waits: next, move: await promptShown(page) };
}

test('a near miss types nothing and shows the nearest cell; the next cell taps are moves of their own', async () => {
  await withPhone(async (page) => {
    await toTheBoard(page);
    let turn = await untilTurn(page, 0);
    assert.ok(turn.move);
    await untilHelp(page, HINT.move);

    // 2.4 CSS px left of the grid, on the middle row.
    await page.touchscreen.tap(...await pagePoint(page, 270, 165, 2.4));
    await until(() => page.locator('#near').isVisible(), 5_000, 'the nearest cell shown');
    const near = await page.locator('#near').boundingBox();
    const [left, top] = await pagePoint(page, 270, 150);
    assert.ok(Math.abs(near.x - left) < 1 && Math.abs(near.y + 0.5 * near.height / 30 - top) < 2,
      `the middle row's left cell is shown: ${JSON.stringify(near)}`);
    await until(async () => !(await page.locator('#near').isVisible()), 5_000, 'the nearest cell shown for a moment');

    for (let moves = 0; moves < 2; moves++) {
      const marks = await padMarks(page);
      const cell = [7, 5, 3, 1, 0, 2, 4, 6, 8].find((n) => marks[n] === '');
      await tapCell(page, Math.floor(cell / 3), cell % 3);
      await untilMark(page, Math.floor(cell / 3), cell % 3, 'X');
      assert.equal(await pleaseAgain(page), false, 'no "please again"');
      turn = await untilTurn(page, turn.waits);
      if (!turn.move) break;
      await untilHelp(page, HINT.move);
      assert.equal(await pleaseAgain(page), false, 'no "please again"');
    }

    // A cell that holds a mark is refused, and the help line says so.
    if (turn.move) {
      const marks = await padMarks(page);
      const taken = marks.indexOf('X');
      await pressPadCell(page, Math.floor(taken / 3), taken % 3);
      await until(() => pleaseAgain(page), 10_000, '"please again"');
      await untilHelp(page, HINT.again);
    }
  });
});

// The computer's rules (its moves after the first are fixed by the board), to choose
// moves that let it win: it beeps before its message.
function line(board) {
  const lines = [[0, 1, 2], [3, 4, 5], [6, 7, 8], [0, 3, 6], [1, 4, 7], [2, 5, 8], [0, 4, 8], [2, 4, 6]];
  for (const mark of ['X', 'O']) if (lines.some((l) => l.every((n) => board[n] === mark))) return mark;
  return '';
}
function computerMove(board, move, userMoves) {
  const at = (r, c) => board[r * 3 + c];
  if (move === 4) {
    let cell = -1;
    for (let r = 0; r < 3; r++) { const c = [0, 1, 2].find((k) => at(r, k) === ''); if (c !== undefined) cell = r * 3 + c; }
    return cell;
  }
  let compare = move === 2 && userMoves === 2 ? 'X' : 'O';
  for (;;) {
    const marks = [];
    for (let n = 0; n < 9; n++) if (board[n] === compare) marks.push([Math.floor(n / 3), n % 3]);
    let row = -1, col = -1;
    if (marks.length >= 2 && marks[0][0] === marks[1][0]) {
      row = marks[0][0]; col = 0; while (col < 3 && at(row, col) === compare) col++;
    } else if (marks.length >= 2 && marks[0][1] === marks[1][1]) {
      col = marks[0][1]; row = 0; while (row < 3 && at(row, col) === compare) row++;
    } else {
      for (let i = 0; i < 3; i++) {
        if (at(i, marks[0][1]) === '') { row = i; col = marks[0][1]; break; }
        if (at(marks[0][0], i) === '') { row = marks[0][0]; col = i; break; }
      }
    }
    let cell = row >= 0 && row < 3 && col >= 0 && col < 3 && at(row, col) === '' ? row * 3 + col : -1;
    if (cell < 0) for (let n = 0; n < 9; n++) if (board[n] === '') cell = n;
    if (move !== 3 || compare !== 'O') return cell;
    const trial = [...board]; trial[cell] = 'O';
    if (line(trial) === 'O') return cell;
    compare = 'X';
  }
}
// A move after which the computer wins, whatever comes, when there is one.
function losingMove(board) {
  const xs = board.filter((m) => m === 'X').length;
  const os = board.filter((m) => m === 'O').length;
  for (let n = 0; n < 9; n++) {
    if (board[n] !== '') continue;
    const after = [...board]; after[n] = 'X';
    if (line(after) || !after.includes('')) continue;
    if (os === 0) return n;  // its first move is random: any move will do
    const o = computerMove(after, os + 1, xs + 1);
    if (o < 0) continue;
    after[o] = 'O';
    if (line(after) === 'O' || losingMove(after) !== null) return n;
  }
  return null;
}

// After a move: waits for the next key read, or for the speaker to start beeping.
async function untilReadOrBeep(page, waits) {
  const handle = await page.waitForFunction((after) => {
    const host = window.ticTacToe.run?.host;
    if (window.tones.some((hz) => hz > 0)) return 'beep';
    return host && host.waitingForKey && host.keyWaits > after && host.queuedKeys() === 0 ? host.keyWaits : 0;
  }, waits, { timeout: 30_000, polling: 20 });
  return handle.jsonValue();
}

test('a cell tap during the computer\'s beeps ends only the result screen', async () => {
  await withPhone(async (page) => {
    let beeped = false;
    for (let run = 0; run < 4 && !beeped; run++) {
      await untilTitleAnimates(page);
      await page.evaluate(() => {
        window.tones = [];
        window.ticTacToe.run.host.onSound = (hz) => window.tones.push(hz);
      });
      await toTheBoard(page);
      let waits = await untilKeyRead(page, 0);
      while (await promptShown(page)) {
        const marks = await padMarks(page);
        const cell = losingMove(marks) ?? marks.findIndex((m) => m === '');
        await pressPadCell(page, Math.floor(cell / 3), cell % 3);
        await untilMark(page, Math.floor(cell / 3), cell % 3, 'X');
        const next = await untilReadOrBeep(page, waits);
        if (next === 'beep') { beeped = true; break; }
        waits = next;
      }
      if (beeped) break;
      // The player won or drew: another run, with a fresh draw of who opens.
      await page.touchscreen.tap(...await pagePoint(page, 315, 165));
      await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
      await page.touchscreen.tap(...await pagePoint(page, 315, 165));
      await page.waitForFunction((n) => window.ticTacToe.runsEnded === n, run + 1, { timeout: 10_000 });
      await page.locator('#play-again').tap();
    }
    assert.ok(beeped, 'the computer won, beeping');

    // A tap on a cell while it beeps: the result screen takes it, and the credits screen
    // stays on show, waiting for a key of its own.
    const ended = await page.evaluate(() => window.ticTacToe.runsEnded);
    await tapCell(page, 1, 1);
    await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 15_000, 'the credits screen');
    await untilHelp(page, HINT.anyKey);
    await stillFor(page, 1500, (n) => window.ticTacToe.runsEnded === n && window.ticTacToe.run.host.queuedKeys() === 0,
      'the run goes on at the credits screen', ended);
    assert.equal(await pixel(page, 40, 200), COLOUR.lightCyan, 'the credits screen is still shown');
  });
});

test('the cell pad: 48 CSS px a cell at the least, clear of the screen, and nothing wider than the page', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    for (const [width, height] of [[320, 568], [360, 780], [390, 844], [430, 932]]) {
      for (const viewport of [{ width, height }, { width: height, height: width }]) {
        const at = `${viewport.width}x${viewport.height}`;
        await page.setViewportSize(viewport);
        await until(async () => {
          const screen = await screenRect(page);
          return screen.right <= viewport.width + 0.5 && screen.bottom <= viewport.height + 0.5;
        }, 5_000, `the screen fitting ${at}`);
        const seen = await page.evaluate(() => {
          const screen = document.getElementById('screen').getBoundingClientRect();
          const cells = [...document.querySelectorAll('#pad button')].map((b) => b.getBoundingClientRect().toJSON());
          const wide = [...document.querySelectorAll('body *')].filter((e) => e.getClientRects().length > 0)
            .map((e) => ({ what: e.id || e.tagName, right: e.getBoundingClientRect().right }))
            .filter((e) => e.right > window.innerWidth + 0.5);
          return { screen: screen.toJSON(), cells, wide, scrollWidth: document.documentElement.scrollWidth };
        });
        assert.deepEqual(seen.wide, [], `nothing wider than ${at}`);
        assert.ok(seen.scrollWidth <= viewport.width, `no sideways scroll at ${at}: ${seen.scrollWidth}`);
        assert.equal(seen.cells.length, 9);
        for (const cell of seen.cells) {
          assert.ok(cell.width >= 48 && cell.height >= 48, `a cell is ${cell.width}x${cell.height} at ${at}`);
          const apart = cell.left >= seen.screen.right || cell.right <= seen.screen.left ||
            cell.top >= seen.screen.bottom || cell.bottom <= seen.screen.top;
          assert.ok(apart, `a cell covers the screen at ${at}`);
          assert.ok(cell.right <= viewport.width && cell.bottom <= viewport.height, `a cell off the page at ${at}`);
        }
      }
    }
  });
});

test('a whole run by the cell pad alone, to the credits file', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    await pressPadCell(page, 1, 1);  // any key, at the title
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    let waits = 0;
    for (;;) {
      waits = await untilKeyRead(page, waits);
      if (!(await promptShown(page))) break;
      const marks = await padMarks(page);
      const cell = marks.findIndex((m) => m === '');
      await pressPadCell(page, Math.floor(cell / 3), cell % 3);
    }
    await untilHelp(page, HINT.anyKey);
    await pressPadCell(page, 0, 0);
    await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
    await pressPadCell(page, 2, 2);
    await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 10_000 });
    assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 0);
    checkCreditsLines((await page.locator('#credits-text').textContent()).split('\n'));
  });
});

// A Gamepad API double, installed before the page's scripts: one standard pad whose
// buttons and stick a test sets.
function installPad() {
  const pad = {
    index: 0, id: 'test pad', connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
  };
  navigator.getGamepads = () => [pad];
  window.testPad = {
    set(buttons, axes = [0, 0]) {
      pad.buttons.forEach((button, n) => { button.pressed = buttons.includes(n); button.value = button.pressed ? 1 : 0; });
      pad.axes = [...axes, 0, 0];
    },
  };
}

async function padPress(page, buttons, axes) {
  await page.evaluate(([b, a]) => window.testPad.set(b, a), [buttons, axes]);
  await new Promise((resolve) => setTimeout(resolve, 150));  // a few frames of the page's look
  await page.evaluate(() => window.testPad.set([]));
  await new Promise((resolve) => setTimeout(resolve, 150));
}

test('a controller: Start ends the title, a direction and A make a move', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    await padPress(page, [9]);
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    const waits = await untilKeyRead(page, 0);
    assert.ok(await promptShown(page));
    // B at a move's read types nothing.
    await padPress(page, [1]);
    const cell = (await padMarks(page))[8] === '' ? [2, 2] : [0, 0];
    const stick = cell[0] === 2 ? [0.9, 0.8] : [-0.9, -0.8];
    await padPress(page, [0], stick);
    await untilMark(page, cell[0], cell[1], 'X');
    assert.equal(await pleaseAgain(page), false, 'no "please again"');
    assert.ok(waits >= 1);
  }, installPad);
});
