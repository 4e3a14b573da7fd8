// What goes to the screen at a showing: boxes holding every pixel that changed since the
// showing before, each tight around its changes, worked out by the program and not by
// the page comparing frames.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchChromium, siteDir } from './support/browser.js';
import { serveSite } from './support/server.js';
import { untilTitleAnimates } from './support/game.js';

const session = browserForFile(launchChromium);
let site;

before(async () => {
  site = await serveSite(siteDir);
});

after(async () => {
  await site?.close();
});

test('each showing of the title sends tight boxes, apart, and every changed pixel is in them', async () => {
  const page = await session.browser.context.newPage();
  try {
    await page.goto(site.url);
    await untilTitleAnimates(page);
    // Each showing's colour indices are kept, so that one showing's rectangles are
    // checked against what changed since the one before.
    const showings = await page.evaluate(async () => {
      const { host } = window.ticTacToe.run;
      const frames = [];
      await new Promise((done, fail) => {
        setTimeout(() => fail(new Error(`${frames.length} showings in 15 s`)), 15_000);
        host.onPresent = (ms, colourIndex, rectangles) => {
          const frame = new Uint8Array(640 * 480);
          for (let y = 0; y < 480; y++) for (let x = 0; x < 640; x++) frame[y * 640 + x] = colourIndex(x, y);
          frames.push({ frame, rectangles });
          if (frames.length === 30) {
            host.onPresent = null;
            done();
          }
        };
      });
      return frames.slice(1).map(({ frame, rectangles }, n) => {
        const before = frames[n].frame;
        const covered = new Uint8Array(640 * 480);
        for (const { left, top, width, height } of rectangles ?? []) {
          for (let y = top; y < top + height; y++) for (let x = left; x < left + width; x++) covered[y * 640 + x]++;
        }
        let uncovered = 0, overlapped = 0;
        for (let i = 0; i < covered.length; i++) {
          if (frame[i] !== before[i] && !covered[i]) uncovered++;
          if (covered[i] > 1) overlapped++;
        }
        // A box whose edge holds no changed pixel sends more than changed.
        const changed = (x, y) => frame[y * 640 + x] !== before[y * 640 + x];
        const loose = (rectangles ?? []).filter(({ left, top, width, height }) => {
          let l = false, r = false, t = false, b = false;
          for (let y = top; y < top + height; y++) {
            for (let x = left; x < left + width; x++) {
              if (!changed(x, y)) continue;
              l ||= x === left; r ||= x === left + width - 1; t ||= y === top; b ||= y === top + height - 1;
            }
          }
          return !(l && r && t && b);
        });
        return { rectangles, uncovered, overlapped, loose };
      });
    });
    for (const { rectangles, uncovered, overlapped, loose } of showings) {
      const what = JSON.stringify(rectangles);
      assert.ok(Array.isArray(rectangles) && rectangles.length > 0, `rectangles sent: ${what}`);
      for (const { left, top, width, height } of rectangles) {
        assert.ok(left >= 0 && top >= 0 && width > 0 && height > 0 && left + width <= 640 && top + height <= 480,
          `on the screen: ${what}`);
      }
      assert.equal(overlapped, 0, `no pixel sent twice: ${what}`);
      assert.equal(uncovered, 0, `every changed pixel sent: ${what}`);
      assert.deepEqual(loose, [], `each box tight around its changes: ${what}`);
      // The rings and the flashing signature: a few tiles, never the whole screen.
      const pixels = rectangles.reduce((sum, { width, height }) => sum + width * height, 0);
      assert.ok(pixels < 640 * 480 / 10, `changed pixels only: ${what}`);
    }
  } finally {
    await page.close();
  }
});
