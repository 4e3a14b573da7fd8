// What the page remembers from one visit to the next: the Mute switch and full screen
// (Sharp/Fill has its own test in page.test.js). Each reload is the same origin, so the
// same storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchChromium, siteDir } from './support/browser.js';
import { serveSite } from './support/server.js';
import { until } from './support/screen.js';
import { untilTitleAnimates } from './support/game.js';

const session = browserForFile(launchChromium);

// Every level the speaker's gain is asked to glide to, in the order asked.
function watchGain() {
  window.gainLevels = [];
  const glide = AudioParam.prototype.setTargetAtTime;
  AudioParam.prototype.setTargetAtTime = function (level, ...rest) {
    window.gainLevels.push(level);
    return glide.call(this, level, ...rest);
  };
}

async function openGame() {
  const site = await serveSite(siteDir);
  const page = await session.browser.context.newPage();
  page.once('close', () => site.close());
  const log = [];
  page.on('console', (message) => log.push(`console: ${message.text()}`));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  page.log = log;
  await page.addInitScript(watchGain);
  await page.goto(site.url);
  await until(() => page.evaluate(() => Boolean(window.ticTacToe.run?.host)), 15_000, 'the program');
  return page;
}

const mute = (page) => page.evaluate(() => ({
  pressed: document.getElementById('mute').getAttribute('aria-pressed'),
  label: document.getElementById('mute').textContent,
  host: window.ticTacToe.run?.host.muted,
}));

test('Mute silences the speaker, the program never knows, and the next visit is muted too', async () => {
  const page = await openGame();
  try {
    await untilTitleAnimates(page);
    assert.deepEqual(await mute(page), { pressed: 'false', label: 'Mute', host: false });
    await page.click('#mute');
    await until(async () => (await mute(page)).host === true, 5_000, 'the host muted');
    assert.deepEqual(await mute(page), { pressed: 'true', label: 'Mute', host: true });

    // A tone while muted: the gain is never raised; unmuted during it, it is heard.
    await page.evaluate(() => {
      window.gainLevels = [];
      window.ticTacToe.run.host.tone(1000);
    });
    assert.equal(await page.evaluate(() => window.gainLevels.some((level) => level > 0)), false);
    await page.click('#mute');
    await until(() => page.evaluate(() => window.gainLevels.some((level) => level > 0)), 5_000,
      'the tone heard once unmuted');
    await page.click('#mute');
    await until(() => page.evaluate(() => window.gainLevels.at(-1) === 0), 5_000, 'the tone silenced');
    await page.evaluate(() => window.ticTacToe.run.host.silence());

    await page.reload();
    await until(async () => (await mute(page)).host === true, 15_000, 'muted after the reload');
    assert.deepEqual(await mute(page), { pressed: 'true', label: 'Mute', host: true });
  } catch (error) {
    error.message += `\n${page.log.join('\n')}`;
    throw error;
  } finally {
    await page.close();
  }
});

test('a visit that ended full screen goes full screen again at its first key', async () => {
  const page = await openGame();
  try {
    await untilTitleAnimates(page);
    await page.click('#stage');
    await page.keyboard.press('Alt+Enter');
    await until(() => page.evaluate(() => document.fullscreenElement !== null), 5_000, 'full screen');
    await until(() => page.evaluate(() => localStorage.getItem('tictactoe.fullscreen') === 'yes'), 5_000,
      'full screen remembered');

    await page.reload();
    await untilTitleAnimates(page);
    assert.equal(await page.evaluate(() => document.fullscreenElement), null, 'no full screen before a gesture');
    await page.keyboard.press('Space');
    await until(() => page.evaluate(() => document.fullscreenElement !== null), 5_000, 'full screen again');

    // Left full screen, the next visit stays in the page.
    await page.keyboard.press('Alt+Enter');
    await until(() => page.evaluate(() => localStorage.getItem('tictactoe.fullscreen') === 'no'), 5_000,
      'the window remembered');
  } catch (error) {
    error.message += `\n${page.log.join('\n')}`;
    throw error;
  } finally {
    await page.close();
  }
});
