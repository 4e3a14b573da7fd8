// Every hand at the edges, on a phone (touch, three device pixels a CSS pixel): a stray
// press of the key row never shifts a later move, and a pinch or a double tap never
// plays nor zooms the game's screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchBrowser } from './support/browser.js';
import { PHONE, helpLine, onPhone, padMarks, pressPadCell, untilHelp } from './support/phone.js';
import { COLOUR, has, pixel, stillFor, until, untilKeyRead, untilPasses } from './support/screen.js';
import { DOUBLE_TAP_MS, tapRule } from '../../src/platform/web/page/touch_taps.js';
import { checkCreditsLines, playMatch, promptShown, untilTitleAnimates } from './support/game.js';

const HINT = {
  anyKey: 'press a key',
  move: 'your move: row, then column (0-2)',
  again: 'please again: row, then column',
};

const session = browserForFile(launchBrowser);

const withPhone = (body, beforeLoad = null, device = PHONE) =>
  onPhone(session.browser, body, { init: beforeLoad && [beforeLoad], device });

// The page point of screen pixel (x, y).
async function pagePoint(page, x, y) {
  const rect = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  return { x: rect.left + (x * rect.width) / 640, y: rect.top + ((y + 0.5) * rect.height) / 480 };
}
const pressKeyRow = (page, label) => page.locator('#keys button', { hasText: label }).tap();
const pleaseAgain = (page) => has(page, COLOUR.red, 270, 320, 365, 327);
const board = (page) => page.evaluate(() => [...document.querySelectorAll('#pad button')].map((b) => b.textContent).join(''));

test('a stray Space or Esc of the key row costs one "please again"; every cell pressed after is the cell placed', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    await pressPadCell(page, 1, 1);  // any key, at the title
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    let waits = await untilKeyRead(page, 0);
    const strays = ['Space', 'Esc'];
    let moves = 0;
    while (await promptShown(page)) {
      const marks = await padMarks(page);
      // From the far corner back, so that a shifted digit would land elsewhere.
      const cell = [8, 6, 2, 0, 7, 5, 3, 1, 4].find((n) => marks[n] === '');
      const [row, col] = [Math.floor(cell / 3), cell % 3];
      const stray = strays[moves];
      if (stray) {
        // The stray key is the row; the cell pressed next is refused, once.
        await pressKeyRow(page, stray);
        waits = await untilKeyRead(page, waits);
        const before = await board(page);
        await pressPadCell(page, row, col);
        await until(() => pleaseAgain(page), 10_000, '"please again" after the stray key');
        await untilHelp(page, HINT.again);
        waits = await untilKeyRead(page, waits);
        assert.equal(await board(page), before, 'the refused press placed nothing');
        // The player reads the refusal before pressing again (a press at once would be
        // the second tap of a double tap).
        await new Promise((resolve) => setTimeout(resolve, DOUBLE_TAP_MS + 100));
      }
      await pressPadCell(page, row, col);
      await until(async () => (await padMarks(page))[cell] === 'X', 10_000, `X at (${row}, ${col})`);
      moves++;
      waits = await untilKeyRead(page, waits);
      // Only the cells pressed hold an X.
      const xs = (await padMarks(page)).flatMap((mark, n) => (mark === 'X' ? [n] : []));
      assert.equal(xs.length, moves, `one X a move: ${xs}`);
      if (await promptShown(page)) {
        await untilHelp(page, HINT.move);
        assert.equal(await pleaseAgain(page), false, 'no "please again" at the next move');
      }
    }
    assert.ok(moves >= 2, `${moves} moves`);
    await untilHelp(page, HINT.anyKey);
    await pressPadCell(page, 0, 0);
    await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
    await pressPadCell(page, 2, 2);
    await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 10_000 });
    assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 0);
    checkCreditsLines((await page.locator('#credits-text').textContent()).split('\n'));
  });
});

test('the tap rule: a finger that lifts where it came down, alone, and not a double tap\'s second', () => {
  // Steps: [what, finger, x, y, ms, what it lifted on]; the lifts' answers, in order.
  const cases = [
    ['a tap', [['down', 0, 10, 10], ['up', 0, 10, 10, 100]], [true]],
    ['a little jitter is still a tap', [['down', 0, 10, 10], ['move', 0, 16, 13], ['up', 0, 16, 13, 90]], [true]],
    ['a swipe', [['down', 0, 10, 10], ['move', 0, 40, 10], ['up', 0, 40, 10, 90]], [false]],
    ['moved away and back', [['down', 0, 10, 10], ['move', 0, 40, 10], ['move', 0, 10, 10], ['up', 0, 10, 10, 90]], [false]],
    ['a pinch: neither finger taps', [['down', 0, 10, 10], ['down', 1, 50, 50], ['up', 0, 10, 10, 90], ['up', 1, 50, 50, 95]],
      [false, false]],
    ['a finger after the pinch is over taps', [['down', 0, 10, 10], ['down', 1, 50, 50], ['up', 0, 10, 10, 90],
      ['up', 1, 50, 50, 95], ['down', 2, 200, 200], ['up', 2, 200, 200, 900]], [false, false, true]],
    ['a double tap: its second is nothing', [['down', 0, 10, 10], ['up', 0, 10, 10, 0], ['down', 1, 14, 12],
      ['up', 1, 14, 12, 150]], [true, false]],
    ['two quick taps far apart', [['down', 0, 10, 10], ['up', 0, 10, 10, 0], ['down', 1, 100, 10],
      ['up', 1, 100, 10, 150]], [true, true]],
    ['two quick taps close by on two cells', [['down', 0, 10, 10], ['up', 0, 10, 10, 0, 'a'], ['down', 1, 25, 10],
      ['up', 1, 25, 10, 150, 'b']], [true, true]],
    ['the same place again, later', [['down', 0, 10, 10], ['up', 0, 10, 10, 0], ['down', 1, 10, 10],
      ['up', 1, 10, 10, DOUBLE_TAP_MS + 50]], [true, true]],
    ['a cancelled touch', [['down', 0, 10, 10], ['cancel', 0], ['up', 0, 10, 10, 90]], [false]],
  ];
  for (const [what, steps, expected] of cases) {
    const rule = tapRule();
    const lifts = [];
    for (const [kind, id, x, y, ms, on] of steps) {
      if (kind === 'up') lifts.push(rule.up(id, x, y, ms, on ?? 'cell'));
      else rule[kind](id, x, y);
    }
    assert.deepEqual(lifts, expected, what);
  }
});

// Fingers by the browser's own touch input, as a phone's screen sends them.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  return {
    async tap(point) {
      await send('touchStart', [{ ...point, id: 0 }]);
      await send('touchEnd', []);
    },
    // Two fingers, the first on `at`, drawn apart by `spread` CSS px each.
    async pinch(at, spread) {
      const second = { x: at.x + 20, y: at.y + 20 };
      await send('touchStart', [{ ...at, id: 0 }]);
      await new Promise((resolve) => setTimeout(resolve, 30));
      await send('touchStart', [{ ...at, id: 0 }, { ...second, id: 1 }]);
      for (let step = 1; step <= 10; step++) {
        const d = (spread * step) / 10;
        await send('touchMove', [{ x: at.x - d, y: at.y - d, id: 0 }, { x: second.x + d, y: second.y + d, id: 1 }]);
        await new Promise((resolve) => setTimeout(resolve, 16));
      }
      await send('touchEnd', []);
    },
  };
}
const zoom = (page) => page.evaluate(() => window.visualViewport.scale);

test('a pinch on a cell at a move plays nothing and zooms nothing', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    await pressPadCell(page, 1, 1);
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    await untilKeyRead(page, 0);
    await untilHelp(page, HINT.move);
    const marks = await padMarks(page);
    const cell = marks.findIndex((mark) => mark === '');
    const hand = await fingers(page);
    const before = await board(page);
    await hand.pinch(await pagePoint(page, 285 + 30 * (cell % 3), 135 + 30 * Math.floor(cell / 3)), 80);
    // And one on the pad.
    const padBox = await page.locator('#pad button').nth(cell).boundingBox();
    await hand.pinch({ x: padBox.x + padBox.width / 2, y: padBox.y + padBox.height / 2 }, 60);
    await stillFor(page, 1500, (expected) => {
      const now = [...document.querySelectorAll('#pad button')].map((b) => b.textContent).join('');
      return now === expected && window.ticTacToe.run.host.queuedKeys() === 0;
    }, 'no move from a pinch', before);
    assert.equal(await pleaseAgain(page), false, 'no "please again"');
    assert.equal(await helpLine(page), HINT.move);
    assert.equal(await zoom(page), 1, 'the page did not zoom');
    // Nor does a pull refresh the page, nor a held finger select text, on the game's area.
    const styles = await page.evaluate(() => {
      const of = (id) => getComputedStyle(document.getElementById(id));
      return { pull: getComputedStyle(document.body).overscrollBehaviorY, play: of('play').touchAction,
        stage: of('stage').touchAction, select: of('play').userSelect };
    });
    assert.deepEqual(styles, { pull: 'none', play: 'none', stage: 'none', select: 'none' });
    // A plain tap after the pinch is a move.
    await hand.tap(await pagePoint(page, 285 + 30 * (cell % 3), 135 + 30 * Math.floor(cell / 3)));
    await until(async () => (await padMarks(page))[cell] === 'X', 10_000, 'the tap after the pinch placed its cell');
  });
});

test('a double tap on the title ends the title alone: the first move is the player\'s', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    const hand = await fingers(page);
    const centre = await pagePoint(page, 315, 165);
    await hand.tap(centre);
    await new Promise((resolve) => setTimeout(resolve, 120));
    await hand.tap(centre);
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    await untilKeyRead(page, 0);
    await untilHelp(page, HINT.move);
    await stillFor(page, 1500, () => {
      const marks = [...document.querySelectorAll('#pad button')].map((b) => b.textContent);
      return !marks.includes('X') && window.ticTacToe.run.host.queuedKeys() === 0;
    }, 'no X from the second tap');
    assert.equal(await pleaseAgain(page), false, 'no "please again"');
    assert.equal(await zoom(page), 1, 'the page did not zoom');
  });
});

// The run's end on the smallest phones, upright and on its side: every button of the
// page on show whole without scrolling, none under another, each at least 44 CSS px tall, and the help
// line no longer asking for a key.
test('after a run at 320x568 and 568x320 every button is on show whole and large enough for a thumb', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    await page.keyboard.press('x');
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    await playMatch(page, 0);
    await page.keyboard.press('x');
    await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 10_000 });
    assert.notEqual(await helpLine(page), HINT.anyKey);
    for (const viewport of [{ width: 320, height: 568 }, { width: 568, height: 320 }]) {
      await page.setViewportSize(viewport);
      const at = `${viewport.width}x${viewport.height}`;
      await untilPasses(async () => {
        const buttons = await page.evaluate(() => [...document.querySelectorAll('button, select')]
          .filter((b) => b.getClientRects().length > 0 && !b.closest('#controls'))
          .map((b) => {
            const r = b.getBoundingClientRect();
            const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            const bottom = document.elementFromPoint(r.left + r.width / 2, r.bottom - 2);
            return { what: b.id || b.textContent, ...r.toJSON(), seen: b.contains(top) && b.contains(bottom),
              inside: r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 && r.right <= window.innerWidth };
          }));
        for (const id of ['play-again', 'download']) assert.ok(buttons.some((b) => b.what === id), `${id} at ${at}`);
        for (const b of buttons) {
          assert.ok(b.inside && b.seen, `${b.what} on show whole at ${at}: ${JSON.stringify(b)}`);
          assert.ok(b.height >= 44, `${b.what} is ${b.height} px tall at ${at}`);
        }
      }, 5_000);
    }
  }, null, { ...PHONE, viewport: { width: 320, height: 568 } });
});

// A pad's button shows it is pressed while the finger is on it; a cell that holds a mark
// looks unlike a free one; a mark placed is felt, unless the sound is off.
test('the pad\'s pressed and taken cells, and a short vibration at a placed mark, none when muted', async () => {
  await withPhone(async (page) => {
    await untilTitleAnimates(page);
    await pressPadCell(page, 1, 1);
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    let waits = await untilKeyRead(page, 0);
    const cells = page.locator('#pad button');
    const look = (n) => cells.nth(n).evaluate((b) => {
      const style = getComputedStyle(b);
      return { background: style.backgroundColor, pressed: b.classList.contains('pressed') };
    });
    const marks = await padMarks(page);
    const free = marks.findIndex((m) => m === '');
    const freeLook = await look(free);

    // The finger down on a free cell: pressed; lifted: not, and the cell is placed.
    const box = await cells.nth(free).boundingBox();
    const cdp = await page.context().newCDPSession(page);
    const at = { x: box.x + box.width / 2, y: box.y + box.height / 2, id: 0 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await until(async () => (await look(free)).pressed, 5_000, 'the pressed cell');
    assert.notEqual((await look(free)).background, freeLook.background, 'a pressed cell lights up');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(async () => (await padMarks(page))[free] === 'X', 10_000, 'the X');
    assert.equal((await look(free)).pressed, false);
    const empty = (await padMarks(page)).findIndex((m) => m === '');
    assert.notEqual((await look(free)).background, (await look(empty)).background, 'a taken cell looks unlike a free one');
    assert.deepEqual(await page.evaluate(() => window.vibrations), [30], 'one short vibration');

    // Muted: no vibration at the next mark.
    await page.locator('#mute').tap();
    waits = await untilKeyRead(page, waits);
    if (await promptShown(page)) {
      const next = (await padMarks(page)).findIndex((m) => m === '');
      await pressPadCell(page, Math.floor(next / 3), next % 3);
      await until(async () => (await padMarks(page))[next] === 'X', 10_000, 'the second X');
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(await page.evaluate(() => window.vibrations), [30], 'no vibration while muted');
    }
  }, () => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  });
});
