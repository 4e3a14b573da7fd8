// The browser build, played in Debian's Chromium with real key presses, served on
// 127.0.0.1: a whole run from the title to the credits file, the keys a page must keep
// from the browser, the pace of the title animation, and the start-up failure report.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';

import { browserForFile, launchChromium, siteDir } from './support/browser.js';
import { serveSite } from './support/server.js';
import {
  COLOUR, colourCounts, has, holdsFor, keyWaits, pixel, snapshot, stillFor, until, untilKeyRead,
} from './support/screen.js';
import { checkCreditsLines, playMatch, promptShown, untilTitleAnimates } from './support/game.js';

const session = browserForFile(launchChromium);

// A fresh page on the game, with whatever the page logs kept for a failure's message.
// Each page has a server of its own: another origin, which no earlier page's service
// worker serves, so every page is a first visit and fetches what it uses.
async function openGame(options = {}) {
  const site = await serveSite(siteDir);
  const page = await session.browser.context.newPage();
  page.site = site;
  page.once('close', () => site.close());
  const log = [];
  page.errors = [];
  page.on('console', (message) => log.push(`console: ${message.text()}`));
  page.on('pageerror', (error) => {
    log.push(`page error: ${error.message}`);
    page.errors.push(error.message);
  });
  page.log = log;
  if (options.beforeLoad) await page.addInitScript(options.beforeLoad);
  if (options.route) await page.route(...options.route);
  await page.goto(page.site.url);
  return page;
}

test('a whole run: title, board, match, credits screen and the credits file', async () => {
  const page = await openGame();
  try {
    // The title: layered "TIC TAC TOE" in magenta under light blue, "Game" in light
    // blue under green, the prompt in yellow, and the ring animation.
    await untilTitleAnimates(page);
    const title = await colourCounts(page, 150, 40, 560, 230);
    for (const colour of ['magenta', 'lightBlue', 'green']) {
      assert.ok(title[COLOUR[colour]] > 50, `the title shows ${colour}`);
    }
    assert.ok(await has(page, COLOUR.yellow, 200, 360, 520, 400), 'the yellow prompt');
    assert.equal(await pixel(page, 5, 470), COLOUR.black);

    // Any key: the board screen, with its frame, headings and empty grid.
    const waits = await keyWaits(page);
    await page.keyboard.press('Space');
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
    assert.equal(await pixel(page, 25, 200), COLOUR.lightMagenta, 'the frame');
    assert.equal(await pixel(page, 315, 120), COLOUR.lightGreen, 'the grid');
    assert.equal(await pixel(page, 315, 210), COLOUR.lightGreen, 'the grid');
    assert.ok(await has(page, COLOUR.yellow, 200, 50, 480, 78), 'the headings');

    // The match, to its end: a win, a loss or a draw. The speaker sounds only for the
    // computer's win: three tones of 1000 Hz, each a second long, a half second apart.
    await page.evaluate(() => {
      window.sounds = [];
      window.ticTacToe.run.host.onSound = (hz) => window.sounds.push([hz, performance.now()]);
    });
    const result = await playMatch(page, waits);
    const outcome = ['yellow', 'red', 'lightBlue'].filter((colour) => result[COLOUR[colour]] > 0);
    assert.equal(outcome.length, 1, `one result message, got ${JSON.stringify(result)}`);
    const sounds = await page.evaluate(() => window.sounds);
    if (outcome[0] === 'red') {
      assert.deepEqual(sounds.map(([hz]) => hz), [1000, 0, 1000, 0, 1000, 0]);
      for (let k = 1; k < sounds.length; k++) {
        const expected = k % 2 === 1 ? 1000 : 500;
        assert.ok(Math.abs(sounds[k][1] - sounds[k - 1][1] - expected) < 100, `sound ${k} on time`);
      }
    } else {
      assert.deepEqual(sounds, [], 'no sound without the computer\'s win');
    }

    // A key: the credits screen, its two panels and the rain.
    await page.keyboard.press('Enter');
    await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan &&
      (await pixel(page, 487, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
    await until(() => has(page, COLOUR.white, 495, 40, 600, 420), 5_000, 'the rain');

    // A key: the run ends and the page offers the credits file.
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.ticTacToe.runsEnded === 1);
    assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 0);
    const shown = await page.locator('#credits-text').textContent();
    checkCreditsLines(shown.split('\n'));

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download'),
    ]);
    assert.equal(download.suggestedFilename(), 'TicTacToe.txt');
    const bytes = await readFile(await download.path());
    const text = bytes.toString('latin1');
    assert.equal(text.split('\r\n').length, 18, 'lines separated by CR LF');
    assert.ok(!/[^\r]\n/.test(text) && !/\r[^\n]/.test(text), 'no bare LF or CR');
    assert.ok(text.endsWith('THANK YOU'), 'no line break after the last line');
    checkCreditsLines(text.split('\r\n'));

    // And the recording of the run: its start time, then every key pressed, in order,
    // each after its moment.
    const [recorded] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-recording'),
    ]);
    assert.equal(recorded.suggestedFilename(), 'run.keys');
    const recording = (await readFile(await recorded.path())).toString('latin1');
    assert.match(recording, /^# start-time \d+$/m);
    const keyLines = recording.split('\n').filter((line) => line.startsWith('@'));
    const moments = keyLines.map((line) => Number(line.slice(1).split(' ')[0]));
    const tokens = keyLines.map((line) => line.split(' ')[1]);
    assert.equal(tokens[0], 'space');
    assert.deepEqual(tokens.slice(-2), ['enter', 'x']);
    assert.ok(tokens.slice(1, -2).every((token) => /^[0-9]$/.test(token)), `the moves: ${tokens}`);
    assert.ok(moments.every((ms, k) => k === 0 || ms >= moments[k - 1]), `in order of time: ${moments}`);

    // Its copy on the desktop, in the page's file system too, holds the same bytes.
    const copies = await page.evaluate(() => {
      const { FS } = window.ticTacToe.lastRun;
      return ['/dos/e/TicTacToe.txt', '/dos/c/windows/desktop/TicTacToe.txt']
        .map((path) => Array.from(FS.readFile(path)));
    });
    assert.deepEqual(Buffer.from(copies[0]), bytes);
    assert.deepEqual(Buffer.from(copies[1]), bytes);

    // Play again: a new run starts on the title screen.
    await page.click('#play-again');
    await untilTitleAnimates(page);
    assert.equal(await page.locator('#after-run').isHidden(), true);
    assert.deepEqual(page.errors, []);
  } catch (error) {
    error.message += `\n${page.log.join('\n')}`;
    throw error;
  } finally {
    await page.close();
  }
});

test('an arrow key at the move prompt is refused, and the page does not scroll', async () => {
  const page = await openGame();
  try {
    // Make the page taller than the window, so that an arrow key could scroll it.
    await page.evaluate(() => {
      const spacer = document.createElement('div');
      spacer.style.height = '3000px';
      spacer.style.flex = 'none';
      document.body.appendChild(spacer);
    });
    await untilTitleAnimates(page);
    await page.keyboard.press('Space');
    let waits = await untilKeyRead(page, 0);
    await until(() => promptShown(page), 5_000, 'the move prompt');
    assert.ok(await page.evaluate(() => document.scrollingElement.scrollHeight > window.innerHeight));
    const board = await snapshot(page, 270, 120, 360, 210);

    await page.keyboard.press('ArrowDown');
    waits = await untilKeyRead(page, waits);
    assert.ok(await has(page, COLOUR.red, 270, 320, 365, 327), '"please again"');
    assert.equal(await has(page, COLOUR.white, 180, 250, 483, 257), false, 'the prompt lines are cleared');
    assert.equal(await snapshot(page, 270, 120, 360, 210), board, 'no mark placed');
    // The keys the game reads are its own while its screen has focus: they neither
    // scroll the page nor move the focus.
    // A scroll is smooth and a focus change takes its time: a key that moved either
    // would show within a few hundred milliseconds, so each is watched that long.
    for (const key of ['ArrowUp', 'ArrowRight', 'Space']) {
      await page.keyboard.press(key);
      await stillFor(page, 400, () => window.scrollY === 0 && document.activeElement.id === 'stage',
        `${key} neither scrolled nor moved the focus`);
    }

    // With the focus elsewhere every key is the browser's, and the game gets none.
    waits = await untilKeyRead(page, waits);
    await page.evaluate(() => {
      document.activeElement.blur();
      window.prevented = [];
      window.addEventListener('keydown', (event) => window.prevented.push(event.defaultPrevented));
    });
    await page.keyboard.press('Space');
    await page.keyboard.press('1');
    assert.deepEqual(await page.evaluate(() => window.prevented), [false, false]);
    // A key that reached the game would be read at once, and another read would follow.
    await holdsFor(() => page.evaluate((waits) => {
      const { host } = window.ticTacToe.run;
      return host.queuedKeys() === 0 && host.waitingForKey && host.keyWaits === waits;
    }, waits), 500, 'no key for the game');
    await until(() => page.evaluate(() => window.scrollY > 0), 5_000, 'Space scrolling the page');
  } catch (error) {
    error.message += `\n${page.log.join('\n')}`;
    throw error;
  } finally {
    await page.close();
  }
});

test('the title ring is paced by its 816 delays of 5 ms', async () => {
  const page = await openGame();
  try {
    // The host reports every presentation with its moment; a cycle begins each time the
    // first ring turns the pixel at the top left corner white.
    await page.waitForFunction(() => window.ticTacToe.run?.host);
    await page.evaluate(() => {
      window.cycleStarts = [];
      let white = false;
      window.ticTacToe.run.host.onPresent = (ms, colourIndex) => {
        const now = colourIndex(18, 10) === 15;
        if (now && !white) window.cycleStarts.push(ms);
        white = now;
      };
    });
    await page.waitForFunction(() => window.cycleStarts.length >= 4, null, { timeout: 30_000 });
    const starts = await page.evaluate(() => window.cycleStarts);
    const cycles = starts.slice(1).map((start, i) => start - starts[i]);
    const mean = cycles.reduce((sum, cycle) => sum + cycle, 0) / cycles.length;
    console.log(`title cycles: ${cycles.map((ms) => ms.toFixed(1)).join(', ')} ms (mean ${mean.toFixed(1)} ms)`);
    // A cycle can never be shorter than its delays; one far longer means the pacing is
    // lost (oversleeps piling up, or the tab starved). The exact figure against its 2%
    // goal is the benchmark's business, printed above, not a pass mark for a busy machine.
    assert.ok(mean >= 4080 * 0.995, `mean cycle ${mean} ms is faster than its delays`);
    assert.ok(mean <= 4080 * 1.10, `mean cycle ${mean} ms`);
  } finally {
    await page.close();
  }
});

test('with broken font files the title falls back to the 8x8 font', async () => {
  // The fonts arrive, but as blanks: no stroked font can be read from them.
  const page = await openGame({
    route: ['**/tictactoe.data', async (route) => {
      const response = await route.fetch();
      const body = await response.body();
      await route.fulfill({ response, body: Buffer.alloc(body.length, 0x20) });
    }],
  });
  try {
    await untilTitleAnimates(page);
    // "TIC TAC TOE" and "Game" in 8x8 cells end before x 300; in the stroked font at
    // size 5 they reach far beyond.
    assert.ok(await has(page, COLOUR.lightBlue, 170, 60, 272, 90), 'the title in the 8x8 font');
    assert.ok(await has(page, COLOUR.green, 250, 120, 291, 140), '"Game" in the 8x8 font');
    const beyond = await colourCounts(page, 300, 40, 600, 230);
    for (const colour of ['magenta', 'lightBlue', 'green']) {
      assert.equal(beyond[COLOUR[colour]] ?? 0, 0, `no ${colour} beyond the 8x8 title`);
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('without a display the start-up failure report is shown on the page', async () => {
  // Canvases that cannot be drawn on, on the page or off it, as on a machine without
  // graphics.
  const page = await openGame({
    beforeLoad: () => {
      HTMLCanvasElement.prototype.getContext = () => null;
      if (typeof OffscreenCanvas === 'function') OffscreenCanvas.prototype.getContext = () => null;
    },
  });
  try {
    await untilKeyRead(page);
    const lines = (await page.locator('#text-screen').textContent()).split('\n');
    assert.deepEqual(lines.slice(0, 9), [
      'Graphics error: Graphics hardware not detected',
      '',
      'Press any key to halt:',
      '',
      'Just write the name of your current drive',
      '',
      'In function initgraph of function InitialGraph line number 1160',
      '',
      'Write--c:\\\\tc\\\\bgi or d:\\\\tc\\\\bgi or f:\\\\tc\\\\bgi or g:\\\\tc\\\\bgi',
    ]);
    assert.equal(await page.locator('#text-screen').isVisible(), true);
    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => window.ticTacToe.runsEnded === 1);
    assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 1);
    assert.equal(await page.locator('#download').isHidden(), true, 'no credits file');
  } finally {
    await page.close();
  }
});

test('measured: the download, gzipped, and the first frame of the title', async () => {
  const page = await openGame();
  try {
    await page.waitForFunction(() => window.ticTacToe.firstFrameMs !== null, null, { timeout: 10_000 });
    const firstFrame = await page.evaluate(() => window.ticTacToe.firstFrameMs);
    await untilTitleAnimates(page);
    // Everything the first visit fetches counts, the service worker's copy for offline
    // play included.
    await page.evaluate(() => navigator.serviceWorker.ready);
    let total = 0;
    const sizes = [];
    for (const file of [...page.site.fetched].sort()) {
      const gzipped = gzipSync(await readFile(join(siteDir, file)), { level: 9 }).length;
      total += gzipped;
      sizes.push(`${file} ${(gzipped / 1024).toFixed(1)} KB`);
    }
    console.log(`download, gzipped: ${(total / 1024).toFixed(1)} KB (${sizes.join(', ')})`);
    console.log(`first frame of the title: ${firstFrame.toFixed(0)} ms after navigation`);
    assert.ok(page.site.fetched.has('tictactoe.wasm') && page.site.fetched.has('tictactoe.data'));
    assert.ok(total < 200 * 1024, `download of ${total} bytes`);
  } finally {
    await page.close();
  }
});
