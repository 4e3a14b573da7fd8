// The core of the page, played in one engine as its users meet it: the title drawn, a
// whole run by keys and one by the cell pad to the credits file the page offers, the
// run's share link played back, offline play after a reload with the server stopped,
// the live regions at each moment, Sharp, Fill and Mute, a resize, and the first
// visit's download. Each engine's test file runs these with its own browser; an engine
// that cannot be started fails by its name, never silently.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { siteDir } from '../support/browser.js';
import { serveSite, GZIP_LEVEL } from '../support/server.js';
import { COLOUR, colourCounts, has, keyWaits, pixel, snapshot, until, untilPasses } from '../support/screen.js';
import { checkCreditsLines, playMatch, untilTitleAnimates } from '../support/game.js';
import { ENGINES } from './engines.js';

const GRID = [270, 120, 360, 210];
const RESULT = [130, 345, 560, 420];

const text = (page, selector) => page.evaluate((selector) => document.querySelector(selector)?.textContent ?? null,
  selector);
// The sentences of the live log, in order (a burst of them is one paragraph, a sentence
// to a span), and the result among them once it is said.
const said = (page) => page.evaluate(() => [...document.querySelectorAll('#said span')].map((line) => line.textContent));
const result = async (page) => (await said(page)).filter((line) => /^(You win|The computer wins|Draw): /.test(line)).at(-1) ?? '';

// What the page offers to save, as the browser is handed it: the name and the text of
// the file behind the link the page clicks. A browser of the tests' saves nothing.
async function watchSaves(page) {
  await page.evaluate(() => {
    window.__saved = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (this.download) {
        const entry = { name: this.download, text: null };
        window.__saved.push(entry);
        fetch(this.href).then((response) => response.text()).then((body) => { entry.text = body; });
        return;
      }
      click.call(this);
    };
  });
}

async function saved(page, name) {
  let file;
  await until(async () => {
    file = (await page.evaluate(() => window.__saved ?? [])).find((entry) => entry.name === name && entry.text !== null);
    return Boolean(file);
  }, 10_000, `${name} offered for download`);
  return file.text;
}

async function noErrors(page) {
  const errors = await page.errors();
  assert.deepEqual(errors, [], 'no error in the page');
}

// From the result to the credits file: a key ends the result, another the credits screen.
async function toTheEnd(page, pressKey) {
  await new Promise((resolve) => setTimeout(resolve, 500));
  await pressKey();
  await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 15_000, 'the credits screen');
  await pressKey();
  await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 30_000 });
  assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 0);
}

export function coreScenarios(engine) {
  const session = { engine: null };
  before(async () => {
    if (!existsSync(join(siteDir, 'sw.js'))) throw new Error(`no browser build in ${siteDir}: run scripts/build-web.sh`);
    const launched = await ENGINES[engine]();
    if (launched.lacking) throw new Error(`this engine cannot be tested here: ${launched.lacking}`);
    session.engine = launched;
    console.log(`tests/web/engines: ${launched.name} ${launched.version ?? ''}`);
  });
  after(async () => {
    await session.engine?.close();
  });

  // A page on a server of its own: a new origin, so every page is a first visit.
  async function withPage(body, { serve = true } = {}) {
    const site = serve ? await serveSite(siteDir) : null;
    const page = await session.engine.newPage();
    try {
      if (site) await page.goto(site.url);
      await body(page, site);
    } catch (error) {
      error.message += `\n${(await page.errors().catch(() => [])).join('\n')}`;
      throw error;
    } finally {
      await page.close().catch(() => {});
      await site?.close();
    }
  }

  let shared = null;  // the link of the run by keys, and what it ended with

  test(`${engine}: the title is drawn and said`, async () => {
    await withPage(async (page) => {
      await untilTitleAnimates(page);
      const title = await colourCounts(page, 150, 40, 560, 230);
      for (const colour of ['magenta', 'lightBlue', 'green']) {
        assert.ok(title[COLOUR[colour]] > 50, `the title shows ${colour}`);
      }
      assert.ok(await has(page, COLOUR.yellow, 200, 360, 520, 400), 'the yellow prompt');
      await untilPasses(async () => assert.match((await said(page)).at(-1) ?? '', /^Tic Tac Toe\. Press a key\.$/));
      await noErrors(page);
    });
  });

  test(`${engine}: a whole run by keys to the credits file, the live regions at each moment`, async () => {
    await withPage(async (page) => {
      await watchSaves(page);
      await untilTitleAnimates(page);
      const waits = await keyWaits(page);
      await page.keyboard.press('Space');
      await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
      await untilPasses(async () => assert.ok((await said(page)).includes('Your move: type the row, then the column.'),
        (await said(page)).join(' | ')), 20_000);
      assert.equal(await result(page), '', 'no result yet');
      await playMatch(page, waits);
      await untilPasses(async () => assert.match(await result(page), /^(You win|The computer wins|Draw)\b/));
      const board = await snapshot(page, ...GRID);
      const ending = await snapshot(page, ...RESULT);
      await toTheEnd(page, () => page.keyboard.press('Enter'));
      const credits = await text(page, '#credits-text');
      await page.click('#download');
      const file = await saved(page, 'TicTacToe.txt');
      checkCreditsLines(file.replace(/\r\n$/, '').split('\r\n'));
      assert.equal(file.replace(/\r\n/g, '\n').trimEnd(), credits.trimEnd(), 'the file offered is the one shown');

      await page.click('#share');
      await until(async () => page.evaluate(() => !document.getElementById('share-line').hidden), 5_000,
        'the share link shown');
      const link = await page.evaluate(() => document.getElementById('share-link').getAttribute('href'));
      assert.match(link, /#run=ttt1\.[A-Za-z0-9_-]+$/);
      shared = { run: link.slice(link.indexOf('#')), board, ending, credits };
      await noErrors(page);
    });
  });

  test(`${engine}: the run's share link plays it back to the same end`, async () => {
    assert.ok(shared, 'the run by keys made a link');
    const site = await serveSite(siteDir);
    try {
      await withPage(async (page) => {
        await page.goto(site.url + shared.run);
        await until(async () => (await text(page, '#status')).startsWith('A replay of a shared run'), 15_000,
          'the page saying it is a replay');
        await until(async () => (await snapshot(page, ...GRID)) === shared.board &&
          (await snapshot(page, ...RESULT)) === shared.ending, 60_000, 'the same board and result');
        await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 60_000 });
        assert.equal(await text(page, '#credits-text'), shared.credits);
        await noErrors(page);
      }, { serve: false });
    } finally {
      await site.close();
    }
  });

  test(`${engine}: a whole run by the cell pad to the credits file`, async () => {
    await withPage(async (page) => {
      await watchSaves(page);
      await untilTitleAnimates(page);
      // A cell button, reached as a keyboard user reaches it and pressed with Enter.
      const pressCell = async (row, col) => {
        await page.evaluate((n) => document.querySelectorAll('#pad button')[n].focus(), row * 3 + col);
        await page.keyboard.press('Enter');
      };
      await pressCell(1, 1);
      await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
      const marks = () => page.evaluate(() => [...document.querySelectorAll('#pad button')].map((b) => b.textContent));
      for (let moves = 0; ; moves++) {
        assert.ok(moves <= 5, 'at most five moves of the user');
        let state;
        await until(async () => {
          state = { said: await said(page), result: await result(page) };
          return state.result !== '' || state.said.at(-1) === 'Your move: type the row, then the column.';
        }, 30_000, 'the prompt or the result');
        if (state.result !== '') break;
        const free = (await marks()).indexOf('');
        assert.ok(free >= 0, 'a free cell at the user\'s turn');
        const before = await keyWaits(page);
        await pressCell(Math.floor(free / 3), free % 3);
        await until(async () => (await marks())[free] === 'X', 15_000, 'the X on the pressed cell');
        await until(async () => (await keyWaits(page)) > before || (await result(page)) !== '', 30_000, 'the next read');
      }
      await toTheEnd(page, () => pressCell(1, 1));
      await page.click('#download');
      checkCreditsLines((await saved(page, 'TicTacToe.txt')).replace(/\r\n$/, '').split('\r\n'));
      await noErrors(page);
    });
  });

  test(`${engine}: offline, a reload with the server stopped plays the game`, async () => {
    await withPage(async (page, site) => {
      await untilTitleAnimates(page);
      await page.evaluate(async () => { await navigator.serviceWorker.ready; });
      await site.close();
      await page.reload();
      await page.waitForFunction(() => window.ticTacToe?.firstFrameMs != null, null, { timeout: 20_000 });
      assert.equal(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), true, 'served by the worker');
      await untilTitleAnimates(page);
      const waits = await keyWaits(page);
      await page.keyboard.press('Space');
      await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board, offline');
      assert.ok((await keyWaits(page)) >= waits);
      await noErrors(page);
    });
  });

  test(`${engine}: Sharp, Fill and Mute, and a resize`, async () => {
    await withPage(async (page) => {
      await page.waitForFunction(() => window.ticTacToe.firstFrameMs !== null, null, { timeout: 20_000 });
      const rect = () => page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return { width: box.width, height: box.height, ratio: devicePixelRatio, vw: innerWidth, vh: innerHeight };
      });
      const choose = (mode) => page.evaluate((mode) => {
        const select = document.getElementById('scaling');
        select.value = mode;
        select.dispatchEvent(new Event('change', { bubbles: true }));
      }, mode);
      for (const [width, height] of [[1000, 800], [760, 620]]) {
        await page.setViewportSize({ width, height });
        await choose('sharp');
        await untilPasses(async () => {
          const box = await rect();
          const multiple = (box.width * box.ratio) / 640;
          assert.ok(Math.abs(multiple - Math.round(multiple)) < 0.01 && multiple >= 1, `sharp: ${JSON.stringify(box)}`);
          assert.ok(box.width <= box.vw && box.height <= box.vh, `sharp fits: ${JSON.stringify(box)}`);
        }, 5_000);
        await choose('fill');
        await untilPasses(async () => {
          const box = await rect();
          assert.ok(box.width <= box.vw + 0.01 && box.height <= box.vh + 0.01, `fill fits: ${JSON.stringify(box)}`);
          assert.ok(Math.abs(box.width * 3 - box.height * 4) < 1, `fill is 4:3: ${JSON.stringify(box)}`);
          assert.ok(box.width >= box.vw - 1 || box.height >= box.vh * 0.6, `fill fills: ${JSON.stringify(box)}`);
        }, 5_000);
      }
      const pressed = () => page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed'));
      assert.equal(await pressed(), 'false');
      await page.click('#mute');
      await until(async () => (await pressed()) === 'true', 5_000, 'Mute pressed');
      await page.click('#mute');
      await until(async () => (await pressed()) === 'false', 5_000, 'Mute released');
      await noErrors(page);
    });
  });

  // The contrast of a control's text as the engine paints it, from a screenshot: the
  // control's most common colour is its background, and its text is the colour farthest
  // from that in luminance among those painted on a few pixels at least (a glyph's core,
  // not its smoothed edge). The border and a menu's arrow are left out.
  test(`${engine}: every control of the bar is legible in the engine's theme`, async () => {
    await withPage(async (page) => {
      await page.waitForFunction(() => window.ticTacToe.firstFrameMs !== null, null, { timeout: 20_000 });
      await new Promise((resolve) => setTimeout(resolve, 500));
      const shot = (await page.screenshot()).toString('base64');
      const contrasts = await page.evaluate(async (shot) => {
        const image = new Image();
        image.src = `data:image/png;base64,${shot}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        [canvas.width, canvas.height] = [image.width, image.height];
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const scale = image.width / innerWidth;
        const luminance = (r, g, b) => {
          const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
          return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
        };
        const controls = [...document.querySelectorAll('#bar button, #bar select')]
          .filter((control) => control.getClientRects().length > 0);
        return controls.map((control) => {
          const box = control.getBoundingClientRect();
          const inset = 4;
          const right = control.tagName === 'SELECT' ? 26 : inset;
          const x = Math.round((box.left + inset) * scale);
          const y = Math.round((box.top + inset) * scale);
          const width = Math.round((box.width - inset - right) * scale);
          const height = Math.round((box.height - 2 * inset) * scale);
          const data = context.getImageData(x, y, width, height).data;
          const counts = new Map();
          for (let i = 0; i < data.length; i += 4) {
            const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
            counts.set(key, (counts.get(key) ?? 0) + 1);
          }
          const colours = [...counts].sort((a, b) => b[1] - a[1]);
          const lum = (key) => luminance(key >> 16, (key >> 8) & 255, key & 255);
          const background = lum(colours[0][0]);
          let best = 1;
          for (const [key, count] of colours) {
            if (count < 4) continue;
            const l = lum(key);
            best = Math.max(best, (Math.max(l, background) + 0.05) / (Math.min(l, background) + 0.05));
          }
          return { name: control.id || control.textContent.trim(), contrast: Number(best.toFixed(2)) };
        });
      }, shot);
      assert.ok(contrasts.length >= 4, `the bar's controls: ${JSON.stringify(contrasts)}`);
      for (const { name, contrast } of contrasts) {
        assert.ok(contrast >= 4.5, `${name}: contrast ${contrast} (${JSON.stringify(contrasts)})`);
      }
    });
  });

  test(`${engine}: the first visit downloads the site once`, async () => {
    await withPage(async (page, site) => {
      await untilTitleAnimates(page);
      await page.evaluate(async () => { await navigator.serviceWorker.ready; });
      // What the worker's install fetches may still be on its way: the bytes settle.
      let sent = -1;
      for (const end = Date.now() + 20_000; sent !== site.bytesSent() && Date.now() < end;) {
        sent = site.bytesSent();
        await new Promise((resolve) => setTimeout(resolve, 750));
      }
      let gzipped = 0;
      for (const file of site.fetched) gzipped += gzipSync(await readFile(join(siteDir, file)), { level: GZIP_LEVEL }).length;
      const ratio = sent / gzipped;
      console.log(`tests/web/engines: ${engine} first visit: ${sent} bytes sent, ${(ratio).toFixed(3)} x the gzipped site`);
      // WebKit's automation sessions keep no HTTP cache at all: the page's own scripts
      // and the fonts, fetched before the worker can serve them, come twice (about 35 KB
      // of 205); the program, the largest part by far, comes once. The bound guards
      // against the whole site coming twice again (1.97 before).
      const most = engine === 'webkit' ? 1.25 : 1.1;
      assert.ok(ratio <= most, `the first visit sent ${ratio.toFixed(3)} x the gzipped site`);
    });
  });
}
