// The phone the touch, hands and controller tests play on: a fresh touch context on a
// site of its own, whose page errors fail the test; and what those tests read of the
// page around the screen.
import assert from 'node:assert/strict';

import { siteDir } from './browser.js';
import { serveSite } from './server.js';
import { until } from './screen.js';

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Runs `body(page)` on the game in a new context of `browser` (`device`, PHONE unless
// given); `init` ([function, argument]) runs in the page before its own scripts.
export async function onPhone(browser, body, { init = null, device = PHONE } = {}) {
  const site = await serveSite(siteDir);
  const context = await browser.newContext(device);
  if (init) await context.addInitScript(...init);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.goto(site.url);
    await body(page);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await site.close();
  }
}

// The board as the pad shows it: nine of '', 'X' and 'O'.
export const padMarks = (page) => page.locator('#pad button').evaluateAll((all) => all.map((button) => button.textContent));
export const pressPadCell = (page, row, col) => page.locator('#pad button').nth(row * 3 + col).tap();

export const helpLine = (page) => page.locator('#help').textContent();
export async function untilHelp(page, text) {
  await until(async () => (await helpLine(page)) === text, 10_000, `the help line "${text}"`);
}
