// The page as a blind player meets it, in Debian's Chromium: what the accessibility
// tree holds at each moment of a run (the narrator's sentences in the live regions),
// a whole run played by the keyboard reading only that tree, the board read on Scroll
// Lock, the Speak switch (remembered, and heard through a stand-in for the browser's
// speech), and every control reached with the keyboard.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser } from './support/browser.js';
import { serveSite } from './support/server.js';
import { holdsFor, until } from './support/screen.js';

const here = dirname(fileURLToPath(import.meta.url));
const siteDir = resolve(process.env.TICTACTOE_WEB_SITE ?? join(here, '../../build/web/site'));

let browser;

before(async () => {
  if (!existsSync(join(siteDir, 'tictactoe.wasm'))) {
    throw new Error(`no browser build in ${siteDir}: run scripts/build-web.sh`);
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// A page on a server and in a context of its own (its storage empty), with what it
// logged added to a failure.
async function withPage(body, { beforeLoad } = {}) {
  const site = await serveSite(siteDir);
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  if (beforeLoad) await context.addInitScript(beforeLoad);
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push(`console: ${message.text()}`));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  try {
    await page.goto(site.url);
    await body(page, context);
    assert.deepEqual(log.filter((line) => line.startsWith('page error')), []);
  } catch (error) {
    error.message += `\n${log.join('\n')}`;
    throw error;
  } finally {
    await context.close();
    await site.close();
  }
}

// The accessibility tree as a screen reader gets it (the browser's own, through CDP):
// the lines of the polite region, the text of the assertive one, and every button.
async function readTree(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const text = (node) => {
      if (node.role?.value === 'StaticText') return node.name?.value ?? '';
      return (node.childIds ?? []).map((id) => byId.get(id)).filter(Boolean).map(text).join('');
    };
    const region = (name) => nodes.find((node) => node.name?.value === name && !node.ignored);
    const polite = region('What the game says');
    const lines = (polite?.childIds ?? []).map((id) => byId.get(id)).filter(Boolean).map(text).filter(Boolean);
    const urgent = region('The result');
    const buttons = nodes.filter((node) => node.role?.value === 'button' && !node.ignored)
      .map((node) => node.name?.value ?? '');
    return {
      lines,
      live: polite?.properties?.find((p) => p.name === 'live')?.value.value,
      result: urgent ? text(urgent) : null,
      resultLive: urgent?.properties?.find((p) => p.name === 'live')?.value.value,
      buttons,
    };
  } finally {
    await cdp.detach();
  }
}

// Waits until the polite region's last line matches `pattern`; returns the tree then.
async function untilSaid(page, pattern, what = String(pattern)) {
  let tree;
  await until(async () => {
    tree = await readTree(page);
    return pattern.test(tree.lines.at(-1) ?? '');
  }, 30_000, `"${what}" in the live region`);
  return tree;
}

// Reads the board the narrator says on Scroll Lock: the nine cells, row by row.
function boardOf(sentence) {
  const rows = [...sentence.matchAll(/Row (\d): (\w+), (\w+), (\w+)\./g)];
  assert.equal(rows.length, 3, sentence);
  return rows.map((row) => row.slice(2, 5));
}

test('the tree holds the sentence of each moment, and a whole run is played reading it alone', async () => {
  await withPage(async (page) => {
    // The title.
    let tree = await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    assert.equal(tree.live, 'polite');
    assert.equal(tree.resultLive, 'assertive');
    assert.equal(tree.result, '');
    await page.keyboard.press('Space');

    // The board screen: the computer's move when it opens, then the prompt.
    tree = await untilSaid(page, /^Your move: type the row, then the column\.$/);
    assert.ok(tree.lines.includes('You play X against the computer.') ||
      tree.lines.some((line) => /^Computer: O at row \d, column \d\.$/.test(line)), tree.lines.join(' | '));

    // The board on demand, then a move to its first empty cell, until the result.
    let moves = 0;
    for (;;) {
      await page.keyboard.press('ScrollLock');
      tree = await untilSaid(page, /^Row 0: .* Your turn: type the row, then the column\.$/, 'the board');
      const board = boardOf(tree.lines.at(-1));
      const empty = board.flat().indexOf('empty');
      assert.ok(empty >= 0, 'an empty cell at the user\'s turn');
      const [row, col] = [Math.floor(empty / 3), empty % 3];
      await page.keyboard.press(String(row));
      await page.keyboard.press(String(col));
      moves++;
      await until(async () => {
        tree = await readTree(page);
        return tree.result !== '' || tree.lines.at(-1) === 'Your move: type the row, then the column.';
      }, 30_000, 'the next prompt or the result');
      // The move was said as typed, and the computer's answer after it.
      if (tree.result === '') {
        assert.ok(tree.lines.includes(`You: X at row ${row}, column ${col}.`), tree.lines.join(' | '));
        assert.match(tree.lines.at(-2), /^Computer: O at row \d, column \d\.$/);
      }
      if (tree.result !== '') break;
      assert.ok(moves < 5, 'more than five moves of the user');
    }
    assert.match(tree.result, /^(You win\.|The computer wins\.|Draw\.)$/);

    // The credits screen, then the credits file, which the page offers.
    await page.keyboard.press('Space');
    await untilSaid(page, /^Thank you for playing! Press a key\.$/);
    await page.keyboard.press('Space');
    tree = await untilSaid(page, /^The credits are in the file TicTacToe\.txt, offered for download below the game\.$/);
    assert.ok(tree.buttons.includes('Download TicTacToe.txt'), tree.buttons.join(' | '));
  });
});

test('Scroll Lock reads the board without the game seeing it, and the region keeps a few lines only', async () => {
  await withPage(async (page) => {
    await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    await page.keyboard.press('ScrollLock');
    await untilSaid(page, /^There is no board yet\.$/);
    // The title is still waiting for its key: Scroll Lock was not one.
    await holdsFor(async () => !(await readTree(page)).lines.some((line) => line.startsWith('The board:')),
      1_500, 'the title, after Scroll Lock');
    await page.keyboard.press('Space');
    await untilSaid(page, /^Your move: /);
    for (let n = 0; n < 6; n++) {
      await page.keyboard.press('ScrollLock');
    }
    const tree = await untilSaid(page, /^Row 0: /);
    assert.ok(tree.lines.length <= 4, tree.lines.join(' | '));
    assert.ok(!tree.lines.some((line) => line.startsWith('Please again')), tree.lines.join(' | '));
  });
});

// The browser's speech, as a stand-in that keeps what it is asked to say.
function fakeSpeech() {
  window.spoken = [];
  window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; } };
  const speech = { speak: (u) => window.spoken.push(u.text), cancel: () => window.spoken.push('<cancel>') };
  Object.defineProperty(window, 'speechSynthesis', { value: speech, configurable: true });
}

test('the Speak switch, reached and pressed with the keyboard, speaks the sentences and is remembered', async () => {
  await withPage(async (page) => {
    await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    assert.deepEqual(await page.evaluate(() => window.spoken), [], 'silent until switched on');

    // Every control is reached from the screen with Shift+Tab, the keyboard's way out.
    const reached = new Set();
    await page.focus('#stage');
    for (let n = 0; n < 12; n++) {
      await page.keyboard.press('Shift+Tab');
      reached.add(await page.evaluate(() => document.activeElement?.id ?? ''));
    }
    for (const id of ['scaling', 'mute', 'speak', 'screenshot']) assert.ok(reached.has(id), `${id}: ${[...reached]}`);

    while (await page.evaluate(() => document.activeElement?.id) !== 'speak') await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Space');
    await until(async () => (await page.getAttribute('#speak', 'aria-pressed')) === 'true', 5_000, 'Speak on');
    // Back to the game: its key is heard, and what it says next is spoken.
    await page.focus('#stage');
    await page.keyboard.press('Space');
    await until(async () => (await page.evaluate(() => window.spoken)).includes('You play X against the computer.'),
      30_000, 'the board screen spoken');

    // The choice outlives the page.
    await page.reload();
    await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'true');
    await until(async () => (await page.evaluate(() => window.spoken)).includes('Tic Tac Toe. Press a key.'),
      10_000, 'the title spoken after the reload');
  }, { beforeLoad: fakeSpeech });
});
