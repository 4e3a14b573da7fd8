// Speech that cannot be heard says so: where the browser has no voice (no speech
// synthesis at all, or one whose list of voices stays empty, as Debian's Chromium
// without a speech engine), switching Speak on puts one line in the page's status, and
// switching it off takes the line away; with a voice, the status stays as it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserForFile, launchBrowser } from './support/browser.js';
import { onGamePage } from './support/game_page.js';
import { holdsFor, until } from './support/screen.js';

const session = browserForFile(launchBrowser);

const UNAVAILABLE = /^Speech is unavailable in this browser: it has no voice\. A screen reader reads what the game says from the page\.$/;

// The browser's speech as each case has it, set before the page's scripts run.
const CASES = [
  ['no speech synthesis at all', () => { delete window.speechSynthesis; delete Window.prototype.speechSynthesis; }, true],
  ['a speech synthesis with no voice (this Chromium)', null, true],
  ['a voice listed only after voiceschanged', () => {
    let voices = [];
    speechSynthesis.getVoices = () => voices;
    speechSynthesis.speak = () => {};
    setTimeout(() => {
      voices = [{ name: 'Stand-in', lang: 'en-GB', default: true }];
      speechSynthesis.dispatchEvent(new Event('voiceschanged'));
    }, 300);
  }, false],
  ['a voice at once', () => {
    speechSynthesis.getVoices = () => [{ name: 'Stand-in', lang: 'en-GB', default: true }];
    speechSynthesis.speak = () => {};
  }, false],
];

const withPage = (beforeLoad, body) => onGamePage(session.browser, body, { init: [beforeLoad] });

const status = (page) => page.evaluate(() => document.getElementById('status').textContent);
const pageText = (page) => page.evaluate(() => document.body.innerText);

for (const [name, beforeLoad, unavailable] of CASES) {
  test(`Speak on, ${name}: ${unavailable ? 'the status says speech is unavailable, once' : 'the status says nothing of it'}`, async () => {
    await withPage(beforeLoad, async (page) => {
      await page.waitForFunction(() => window.ticTacToe.run?.host.keyWaits >= 0 &&
        document.getElementById('status').textContent === '', null, { timeout: 15_000 });
      assert.equal(await page.evaluate(() => 'speechSynthesis' in window), name !== CASES[0][0], 'the case as set');
      await page.click('#speak');
      assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'true');
      if (!unavailable) {
        await holdsFor(async () => !UNAVAILABLE.test(await status(page)), 2500, 'no line about speech');
        return;
      }
      await until(async () => UNAVAILABLE.test(await status(page)), 5_000, 'the line about speech');
      // Off takes it away; on again shows the one line, never a second.
      await page.click('#speak');
      await until(async () => (await status(page)) === '', 5_000, 'the line gone with Speak off');
      await page.click('#speak');
      await until(async () => UNAVAILABLE.test(await status(page)), 5_000, 'the line again');
      await holdsFor(async () => (await pageText(page)).split('Speech is unavailable').length === 2, 500,
        'the line in the page once');
    });
  });
}
