// A page of the game in a context of its own (its storage empty) on a server of its
// own: what the browser tests that need no phone open. What the page logged is added
// to a failure, and an error in the page fails the test.
import assert from 'node:assert/strict';

import { siteDir } from './browser.js';
import { serveSite } from './server.js';

// Runs `body(page, site, context)`. `context`: the context's options (a viewport, a
// pixel ratio, touch); `init`: scripts run before the page's own; `server`: the kind of
// server (serveSite's options); `root`: the site's folder.
export async function onGamePage(browser, body, { context: contextOptions = {}, init = [], server, root = siteDir } = {}) {
  const site = await serveSite(root, server);
  const context = await browser.newContext({ acceptDownloads: true, ...contextOptions });
  for (const script of init) if (script) await context.addInitScript(script);
  const page = await context.newPage();
  const log = [];
  page.log = log;
  page.on('console', (message) => log.push(`console: ${message.text()}`));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  try {
    await page.goto(site.url);
    await body(page, site, context);
    assert.deepEqual(log.filter((line) => line.startsWith('page error')), []);
  } catch (error) {
    error.message += `\n${log.join('\n')}`;
    throw error;
  } finally {
    await context.close();
    await site.close();
  }
}
