// What the game's screens look like to a test: the moments a test waits for, and the
// credits file's lines.
import assert from 'node:assert/strict';

import { COLOUR, colourCounts, has, pixel, until, untilKeyRead } from './screen.js';

// The title screen is up once the first frame is drawn; its animation starts a second
// later, with a white ring at the top left corner.
export const RING_START = { x: 18, y: 10 };  // the rightmost pixel of the first ring, centre (10, 10)

export async function untilTitleAnimates(page) {
  await until(async () => (await pixel(page, RING_START.x, RING_START.y)) === COLOUR.white,
    10_000, 'the title animation');
}

// The area below the grid: the move prompt in white, "please again" in red.
export async function promptShown(page) {
  return (await has(page, COLOUR.white, 180, 250, 483, 257)) ||
    (await has(page, COLOUR.red, 270, 320, 365, 327));
}

// Plays the match to its end: at every move prompt, types the next cell of the board in
// reading order. A cell already taken is refused ("please again") and stays taken, so
// every cell is tried once at most. Returns the colours of the result line.
export async function playMatch(page, waits) {
  const cells = [];
  for (let row = 0; row < 3; row++) for (let col = 0; col < 3; col++) cells.push([row, col]);
  for (;;) {
    waits = await untilKeyRead(page, waits);
    if (!(await promptShown(page))) break;
    const cell = cells.shift();
    assert.ok(cell, 'a prompt after every cell was tried');
    await page.keyboard.press(String(cell[0]));
    await page.keyboard.press(String(cell[1]));
  }
  return colourCounts(page, 130, 345, 560, 420);
}

export function checkCreditsLines(lines) {
  assert.equal(lines.length, 18, `18 lines: ${JSON.stringify(lines)}`);
  const expected = [
    [1, /\S/], [2, /\S.*\(.+\)$/], [3, /^ID: \S/], [4, /\.$/], [5, /^$/],
    [6, /^Email # \S/], [7, /^$/], [8, /^Email # \S/], [9, /^ {8}\S/], [10, /^$/],
    [11, /^Website # [a-z]+:\/\//], [12, /^ {10}[a-z]+:\/\//], [13, /^$/],
    [14, /^Mobile: \S/], [15, /^Phone : \S/], [16, /^Keep Friendship with me\.$/],
    [17, /^Date:\S/], [18, /^THANK YOU$/],
  ];
  for (const [number, pattern] of expected) {
    assert.match(lines[number - 1], pattern, `line ${number}`);
  }
}
