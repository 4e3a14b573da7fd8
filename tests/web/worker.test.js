// Where the program runs: in a worker of its own, which draws the screen, so that the
// page's thread has no part in the title's animation and a busy page does not hold the
// program up; on the page itself where the browser has no OffscreenCanvas.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchBrowser } from './support/browser.js';
import { onGamePage } from './support/game_page.js';
import { untilTitleAnimates } from './support/game.js';

const session = browserForFile(launchBrowser);

// Counts the messages the page's thread is handed by its workers.
function countWorkerMessages() {
  window.workerMessages = 0;
  const descriptor = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage');
  Object.defineProperty(Worker.prototype, 'onmessage', {
    ...descriptor,
    set(handler) {
      descriptor.set.call(this, (event) => {
        window.workerMessages++;
        return handler(event);
      });
    },
  });
}

const withPage = (beforeLoad, body) => onGamePage(session.browser, body, { init: [countWorkerMessages, beforeLoad] });

// What the program drew while the page's thread was busy for 1.5 s at the title: the
// rectangles counted before the busy spell and, once the messages sent meanwhile are
// in, after it.
async function drawnWhileBusy(page) {
  return page.evaluate(async () => {
    const { uploads } = window.ticTacToe.run.host;
    const before = uploads.rectangles;
    for (const end = performance.now() + 1500; performance.now() < end;) { /* the page is busy */ }
    await new Promise((done) => setTimeout(done, 0));
    return uploads.rectangles - before;
  });
}

test('the program runs in its own worker: the title costs the page\'s thread a few messages a second, and a busy page does not hold it up', async () => {
  await withPage(null, async (page) => {
    await untilTitleAnimates(page);
    assert.equal(await page.evaluate(() => window.ticTacToe.screen.drawnBy), 'worker');
    assert.equal(await page.evaluate(() => typeof window.createTicTacToe), 'undefined',
      'the program\'s script is not the page\'s');
    const quiet = await page.evaluate(async () => {
      const { uploads } = window.ticTacToe.run.host;
      const before = { messages: window.workerMessages, rectangles: uploads.rectangles };
      await new Promise((done) => setTimeout(done, 2000));
      return { messages: window.workerMessages - before.messages, rectangles: uploads.rectangles - before.rectangles };
    });
    assert.ok(quiet.rectangles > 20, `the title animates: ${JSON.stringify(quiet)}`);
    assert.ok(quiet.messages <= 12, `a few messages in 2 s of the title: ${JSON.stringify(quiet)}`);
    const drawn = await drawnWhileBusy(page);
    assert.ok(drawn > 10, `${drawn} rectangles drawn while the page was busy`);
  });
});

test('without OffscreenCanvas the program runs on the page, which a busy page holds up', async () => {
  await withPage(() => { delete window.OffscreenCanvas; }, async (page) => {
    await untilTitleAnimates(page);
    assert.equal(await page.evaluate(() => window.ticTacToe.screen.drawnBy), 'page');
    assert.equal(await page.evaluate(() => typeof window.createTicTacToe), 'function');
    assert.equal(await drawnWhileBusy(page), 0);
  });
});
