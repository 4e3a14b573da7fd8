// The page as a blind player meets it, in Debian's Chromium: what the accessibility
// tree holds at each moment of a run (the narrator's sentences in the live regions, the
// nine cell buttons named by row, column and mark), a whole run played by those buttons
// and the keyboard reading only that tree, the board read on Scroll Lock, the Speak
// switch (remembered, and heard through a stand-in for the browser's speech), and every
// control reached with the keyboard.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchBrowser } from './support/browser.js';
import { onGamePage } from './support/game_page.js';
import { holdsFor, until } from './support/screen.js';

const session = browserForFile(launchBrowser);

// A page on a server and in a context of its own (its storage empty), with what it
// logged added to a failure.
const withPage = (body, { beforeLoad } = {}) => onGamePage(session.browser, (page, site, context) => body(page, context),
  { context: { viewport: { width: 1000, height: 800 } }, init: [beforeLoad] });

// The accessibility tree as a screen reader gets it (the browser's own, through CDP):
// the sentences of the live region, the result among them, and every button.
async function readTree(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const region = (name) => nodes.find((node) => node.name?.value === name && !node.ignored);
    const polite = region('What the game says');
    // Sentences that came together are one paragraph of the region, a sentence to a span.
    const leaves = (node) => node.role?.value === 'StaticText' ? [node.name?.value ?? '']
      : (node.childIds ?? []).map((id) => byId.get(id)).filter(Boolean).flatMap(leaves);
    const paragraphs = (polite?.childIds ?? []).map((id) => byId.get(id)).filter(Boolean);
    const lines = paragraphs.flatMap(leaves).map((line) => line.trim()).filter(Boolean);
    const buttons = nodes.filter((node) => node.role?.value === 'button' && !node.ignored)
      .map((node) => node.name?.value ?? '');
    return {
      lines,
      live: polite?.properties?.find((p) => p.name === 'live')?.value.value,
      // The result, in the log in its turn after the move that made it.
      result: lines.filter((line) => /^(You win: |The computer wins: |Draw: )/.test(line)).at(-1) ?? '',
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

// The nine cells as the tree names them ("row 1, column 2, O"), row by row: their marks.
function cellsOf(tree) {
  const marks = [];
  for (let row = 0; row < 3; row++) {
    for (let col = 0; col < 3; col++) {
      const named = tree.buttons.filter((name) => name.startsWith(`row ${row}, column ${col}, `));
      assert.equal(named.length, 1, `one button for row ${row}, column ${col}: ${tree.buttons.join(' | ')}`);
      marks.push(named[0].slice(`row ${row}, column ${col}, `.length));
    }
  }
  return marks;
}

test('the tree holds the sentence and the nine cells of each moment, and a whole run is played by the cells', async () => {
  await withPage(async (page) => {
    // The title: its sentence, and nine empty cells.
    let tree = await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    assert.equal(tree.live, 'polite');
    assert.equal(tree.result, '');
    assert.deepEqual(cellsOf(tree), Array(9).fill('empty'));
    // Any cell goes on from the title, as any key does.
    await page.getByRole('button', { name: 'row 0, column 0, empty', exact: true }).press('Enter');

    // The board screen: the computer's move when it opens, then the prompt.
    tree = await untilSaid(page, /^Your move: type the row, then the column\.$/);
    let moves = 0;
    for (;;) {
      // After the computer's move its O is in the tree's cell the sentence names.
      const answer = tree.lines.map((line) => line.match(/^Computer: O at row (\d), column (\d)\.$/))
        .filter(Boolean).at(-1);
      const marks = cellsOf(tree);
      if (answer) assert.equal(marks[Number(answer[1]) * 3 + Number(answer[2])], 'O', tree.buttons.join(' | '));
      const empty = marks.indexOf('empty');
      assert.ok(empty >= 0, 'an empty cell at the user\'s turn');
      const [row, col] = [Math.floor(empty / 3), empty % 3];
      await page.getByRole('button', { name: `row ${row}, column ${col}, empty`, exact: true }).press('Enter');
      moves++;
      // The program hears the press in its own time: until it has, the prompt before
      // the move is still the last line.
      await until(async () => {
        tree = await readTree(page);
        return tree.result !== '' || (tree.lines.includes(`You: X at row ${row}, column ${col}.`) &&
          tree.lines.at(-1) === 'Your move: type the row, then the column.');
      }, 30_000, 'the next prompt or the result');
      // The move was said as pressed, and its X is in the cell.
      assert.ok(tree.lines.includes(`You: X at row ${row}, column ${col}.`) || tree.result !== '',
        tree.lines.join(' | '));
      assert.equal(cellsOf(tree)[empty], 'X');
      if (tree.result !== '') break;
      assert.ok(moves < 5, 'more than five moves of the user');
    }
    // The result, after the move that made it, with the board as it ended.
    assert.match(tree.result, /^(You win: three Xs on .*|The computer wins: three Os on .*|Draw: .*)\.$/);
    // Heard in its turn, right after the move that made it, which it never replaces.
    assert.match(tree.lines[tree.lines.lastIndexOf(tree.result) - 1] ?? '', /^(You: X|Computer: O) at row \d, column \d\.$/,
      tree.lines.join(' | '));
    assert.ok(cellsOf(tree).filter((mark) => mark === 'X').length === moves);

    // The credits screen, then the credits file, which the page offers: a cell goes on.
    await page.getByRole('button', { name: /^row 1, column 1, / }).press('Enter');
    await untilSaid(page, /^Thank you for playing! Press a key\.$/);
    await page.getByRole('button', { name: /^row 1, column 1, / }).press('Enter');
    tree = await untilSaid(page, /^The credits are in the file TicTacToe\.txt, offered for download on this page\.$/);
    assert.ok(tree.buttons.includes('Download TicTacToe.txt'), tree.buttons.join(' | '));
  });
});

test('the board is read on Scroll Lock at each move, which is typed as digits', async () => {
  await withPage(async (page) => {
    await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    await page.keyboard.press('Space');
    let tree = await untilSaid(page, /^Your move: type the row, then the column\.$/);
    for (let moves = 0; tree.result === ''; moves++) {
      assert.ok(moves < 5, 'more than five moves of the user');
      await page.focus('#stage');
      await page.keyboard.press('ScrollLock');
      tree = await untilSaid(page, /^Row 0: .* Your turn: type the row, then the column\.$/, 'the board');
      const board = boardOf(tree.lines.at(-1));
      // The board said is the one the cells show.
      assert.deepEqual(board.flat(), cellsOf(tree));
      const empty = board.flat().indexOf('empty');
      await page.keyboard.press(String(Math.floor(empty / 3)));
      await page.keyboard.press(String(empty % 3));
      await until(async () => {
        tree = await readTree(page);
        return tree.result !== '' || tree.lines.at(-1) === 'Your move: type the row, then the column.';
      }, 30_000, 'the next prompt or the result');
    }
    assert.match(tree.result, /^(You win: three Xs on .*|The computer wins: three Os on .*|Draw: .*)\.$/);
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
    let tree = await untilSaid(page, /^Row 0: /);
    // Old lines leave the region later, not in the task that brought the new ones.
    await until(async () => (tree = await readTree(page)).lines.length <= 4, 10_000, 'four lines kept');
    assert.ok(!tree.lines.some((line) => line.startsWith('Please again')), tree.lines.join(' | '));
    // Alt+Down reads the board too; Alt+Right and Alt+Left one cell; Alt+Up the last
    // sentence again; none of them reaches the game.
    await page.keyboard.press('Alt+ArrowRight');
    await untilSaid(page, /^Row 0, column 0: (empty|O)\.$/);
    await page.keyboard.press('Alt+ArrowLeft');
    await untilSaid(page, /^Row 2, column 2: (empty|O)\.$/);
    await page.keyboard.press('Alt+ArrowUp');
    await until(async () => {
      const lines = (tree = await readTree(page)).lines;
      return lines.length >= 2 && lines.at(-1) === lines.at(-2) && lines.at(-1).startsWith('Row 2, column 2: ');
    }, 10_000, 'the last sentence again');
    await page.keyboard.press('Alt+ArrowDown');
    tree = await untilSaid(page, /^Row 0: .* Your turn: type the row, then the column\.$/);
    assert.ok(!tree.lines.some((line) => line.startsWith('Please again') || line.startsWith('Row 0.')),
      tree.lines.join(' | '));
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
    // Nothing is cut: the queue is emptied only where the key made what waited untrue.
    const spoken = await page.evaluate(() => window.spoken);
    spoken.forEach((text, n) => {
      if (text === '<cancel>') assert.match(spoken[n + 1] ?? '', /^The board: /, spoken.join(' | '));
    });
    // Ctrl alone silences.
    await page.keyboard.press('Control');
    await until(async () => (await page.evaluate(() => window.spoken)).at(-1) === '<cancel>', 5_000, 'silenced');

    // The choice outlives the page.
    await page.reload();
    await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'true');
    await until(async () => (await page.evaluate(() => window.spoken)).includes('Tic Tac Toe. Press a key.'),
      10_000, 'the title spoken after the reload');
  }, { beforeLoad: fakeSpeech });
});

// The page never traps the keyboard: Tab and Shift+Tab always move the focus, the screen
// is an application with a name that says how to play and leave it, the nine cells are
// one stop of Tab with the arrows between them (on show while focused), a digit typed on
// a cell still reaches the game, and the title follows the phase.
test('no keyboard trap: Tab leaves the screen, the cells are one grid, the title follows the run', async () => {
  await withPage(async (page) => {
    await untilSaid(page, /^Tic Tac Toe\. Press a key\.$/);
    assert.equal(await page.title(), 'Press a key - Tic Tac Toe');
    assert.equal(await page.locator('h1').textContent(), 'Tic Tac Toe');
    assert.equal(await page.getAttribute('#stage', 'role'), 'application');
    assert.match(await page.getAttribute('#stage', 'aria-label'), /two digits.*Tab leaves the screen/);
    await page.keyboard.press('Space');
    await untilSaid(page, /^Your move: /);
    assert.equal(await page.title(), 'Your move - Tic Tac Toe');

    // From the screen, Tab reaches the first cell; the others are not stops of Tab.
    await page.focus('#stage');
    await page.keyboard.press('Tab');
    const focused = () => page.evaluate(() => document.activeElement.id ||
      (document.activeElement.getAttribute('aria-label') ?? ''));
    await until(async () => /^row 0, column 0, /.test(await focused()), 5_000, 'Tab to the first cell');
    assert.ok(await page.locator('#pad').isVisible(), 'the cells on show while focused');
    const cases = [['ArrowRight', 'row 0, column 1, '], ['ArrowDown', 'row 1, column 1, '],
      ['End', 'row 1, column 2, '], ['ArrowRight', 'row 1, column 2, '], ['ArrowUp', 'row 0, column 2, '],
      ['Home', 'row 0, column 0, '], ['ArrowLeft', 'row 0, column 0, ']];
    for (const [key, cell] of cases) {
      await page.keyboard.press(key);
      await until(async () => (await focused()).startsWith(cell), 5_000, `${key} to ${cell}`);
    }
    await page.keyboard.press('Tab');
    await until(async () => !/^row /.test(await focused()), 5_000, 'Tab out of the grid');
    await page.keyboard.press('Shift+Tab');
    await until(async () => /^row 0, column 0, /.test(await focused()), 5_000, 'Shift+Tab back to the cell');
    await page.keyboard.press('Shift+Tab');
    await until(async () => (await focused()) === 'stage', 5_000, 'Shift+Tab back to the screen');

    // Digits typed with the focus on a cell are the game's: they make the move.
    const tree = await readTree(page);
    const empty = cellsOf(tree).indexOf('empty');
    await page.keyboard.press('Tab');
    await until(async () => /^row /.test(await focused()), 5_000, 'a cell focused');
    await page.keyboard.press(String(Math.floor(empty / 3)));
    await page.keyboard.press(String(empty % 3));
    await untilSaid(page, new RegExp(`^(You: X at row ${Math.floor(empty / 3)}, column ${empty % 3}\\.|` +
      'Computer: O .*|Your move: .*|You win: .*|Press a key for the credits\\.)$'), 'the move made');
    // The prompt before the move matches too, until the program has heard the digits.
    await until(async () => (await readTree(page)).lines.some((line) => line.startsWith('You: X at row ')), 30_000,
      'the move said');
  });
});
