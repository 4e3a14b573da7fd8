// A run shared as a link: played by keys, its link opened in a new page plays it back
// at its pace to the same result and the same credits file, offline too; a link whose
// fragment holds no run gets one line and a new game.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchChromium, siteDir } from './support/browser.js';
import { serveSite } from './support/server.js';
import { COLOUR, keyWaits, pixel, snapshot, until } from './support/screen.js';
import { playMatch, untilTitleAnimates } from './support/game.js';

const session = browserForFile(launchChromium);
let site;

before(async () => {
  site = await serveSite(siteDir);
});

after(async () => {
  await site?.close();
});

async function open(url) {
  const page = await session.browser.context.newPage();
  const log = [];
  page.on('console', (message) => log.push(`console: ${message.text()}`));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  page.log = log;
  await page.goto(url);
  return page;
}

const status = (page) => page.evaluate(() => document.getElementById('status').textContent);
const GRID = [270, 120, 360, 210];

test('a run played by keys, its link opened in a new page: the same board, result and credits file', async () => {
  const played = await open(site.url);
  let replayed;
  try {
    await untilTitleAnimates(played);
    const waits = await keyWaits(played);
    await played.keyboard.press('Space');
    await playMatch(played, waits);
    const board = await snapshot(played, ...GRID);
    const result = await snapshot(played, 130, 345, 560, 420);
    // The result stays two seconds, in the replay too: long enough to be seen there.
    await new Promise((resolve) => setTimeout(resolve, 2_000));
    await played.keyboard.press('Enter');
    await until(async () => (await pixel(played, 40, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
    await played.keyboard.press('x');
    await played.waitForFunction(() => window.ticTacToe.runsEnded === 1);
    const credits = await played.locator('#credits-text').textContent();

    await played.click('#share');
    await until(() => played.locator('#share-line').isVisible(), 5_000, 'the link shown');
    const link = await played.locator('#share-link').getAttribute('href');
    assert.match(link, /#run=ttt1\.[A-Za-z0-9_-]+$/);
    assert.ok(link.length - link.indexOf('#run=') - 5 < 200, `a whole run under 200 characters: ${link}`);

    // Offline: the page and the program come from the kept site, the run from the link.
    await played.evaluate(() => navigator.serviceWorker.ready);
    await session.browser.context.setOffline(true);
    replayed = await open(link);
    await until(async () => (await status(replayed)).startsWith('A replay of a shared run'), 15_000,
      'the page saying it is a replay');
    assert.equal(await replayed.locator('#new-run').isVisible(), true, 'a new run offered');
    // Typed keys are ignored: the replay goes its own way to the same board and result.
    await replayed.keyboard.press('1');
    await until(async () => (await snapshot(replayed, ...GRID)) === board &&
      (await snapshot(replayed, 130, 345, 560, 420)) === result, 60_000, 'the same board and result');
    await replayed.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 60_000 });
    assert.equal(await replayed.evaluate(() => window.ticTacToe.exitCode), 0);
    assert.equal(await replayed.locator('#credits-text').textContent(), credits);
  } catch (error) {
    error.message += `\n${played.log.join('\n')}${replayed ? `\n${replayed.log.join('\n')}` : ''}`;
    throw error;
  } finally {
    await session.browser.context.setOffline(false);
    await played.close();
    await replayed?.close();
  }
});

test('a link whose fragment holds no run of this game: one line, and a new game', async () => {
  for (const [fragment, says] of [
    ['#run=ttt1.AAAAAAAAAA', "This link's run cannot be played: the run text is cut short or changed"],
    ['#run=ttt9.AAAA', "This link's run cannot be played: a run text of version 9"],
    ['#level=3', "This link's #level=3 is no run of this game"],
    // The desktop's line for the same link (tests/keyboard): a run is a run text.
    ['#run=nothing', "This link's #run=nothing is no run of this game"],
  ]) {
    const page = await open(site.url + fragment);
    try {
      await until(async () => (await status(page)).startsWith(says), 15_000, `the notice for ${fragment}`);
      assert.equal((await status(page)).split('\n').length, 1);
      await untilTitleAnimates(page);
      assert.equal(await page.locator('#new-run').isVisible(), false);
    } catch (error) {
      error.message += `\n${page.log.join('\n')}`;
      throw error;
    } finally {
      await page.close();
    }
  }
});

// The title, Space at 3 s, then a wait for a key that never comes: the replay ends with
// exit code 3. Percent-encoded, or with blanks around the run, the link plays as it does
// pasted on the desktop (tests/keyboard reads the same fragments).
const SHORT_RUN = 'ttt1.gPLWygYBuBcghy6VSA';

test('a link with its run percent-encoded or with blanks around it plays the run', async () => {
  for (const fragment of [
    `#run=${SHORT_RUN.replace('.', '%2E')}`,
    `#run=%20${SHORT_RUN}%20%0A`,
    `#lang=en&r%75n=+${SHORT_RUN}+`,
  ]) {
    const page = await open(site.url + fragment);
    try {
      await until(async () => (await status(page)).startsWith('A replay of a shared run'), 15_000,
        `the replay of ${fragment}`);
      await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 30_000 });
      assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 3, fragment);
    } catch (error) {
      error.message += `\n${page.log.join('\n')}`;
      throw error;
    } finally {
      await page.close();
    }
  }
});
