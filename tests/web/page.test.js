// The page around the game in Debian's Chromium: the screen's size in windows and on
// displays of several pixel ratios, a whole run played by touch alone on a phone,
// offline play and a new build after it, Alt+Enter and the pictures of the screen, and
// a screen at rest costing nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { browserForFile, launchBrowser, siteDir } from './support/browser.js';
import { onGamePage } from './support/game_page.js';
import { GZIP_LEVEL } from './support/server.js';
import {
  COLOUR, holdsFor, keyWaits, pixel, snapshot, until, untilKeyRead, untilPasses,
} from './support/screen.js';
import { checkCreditsLines, promptShown, untilTitleAnimates } from './support/game.js';

const session = browserForFile(launchBrowser);

// Runs `body(page, site)` on a page of its own context (with `options`: a viewport, a
// pixel ratio, touch; `beforeLoad`, a script run before the page's own; `server`, the
// kind of server) and its own server, adding what the page logged to a failure.
function withPage(options, body, root = siteDir) {
  const { beforeLoad, server, ...context } = options;
  return onGamePage(session.browser, body, { context, init: [beforeLoad], server, root });
}

async function screenRect(page) {
  return page.evaluate(() => {
    const { left, top, right, bottom, width, height } = document.getElementById('screen').getBoundingClientRect();
    return { left, top, right, bottom, width, height, ratio: window.devicePixelRatio,
      viewportWidth: window.innerWidth, viewportHeight: window.innerHeight };
  });
}

function wholeMultiple(rect) {
  const multiple = (rect.width * rect.ratio) / 640;
  return Math.abs(multiple - Math.round(multiple)) < 0.01 &&
    Math.abs((rect.height * rect.ratio) / 480 - Math.round(multiple)) < 0.01 && Math.round(multiple) >= 1;
}

function fits(rect) {
  return rect.left >= 0 && rect.top >= 0 && rect.right <= rect.viewportWidth + 0.01 &&
    rect.bottom <= rect.viewportHeight + 0.01;
}

test('the screen fills the window, and in sharp mode is a whole multiple of device pixels', async () => {
  const cases = [
    // viewport, device pixel ratio, the least width filled (CSS px)
    [{ width: 1920, height: 969 }, 1, 1200],
    [{ width: 1280, height: 720 }, 1.25, 800],
  ];
  for (const [viewport, ratio, least] of cases) {
    const name = `${viewport.width}x${viewport.height} at ${ratio}`;
    await withPage({ viewport, deviceScaleFactor: ratio }, async (page) => {
      // The screen is fitted again as the page around it settles (a resize observer):
      // each size is waited for.
      await page.waitForFunction(() => window.ticTacToe.firstFrameMs !== null);
      await untilPasses(async () => {
        const rect = await screenRect(page);
        assert.ok(rect.width >= least, `${name}: ${rect.width} CSS px wide`);
        assert.ok(fits(rect), `${name}: fits (${JSON.stringify(rect)})`);
        assert.ok(Math.abs(rect.width * 3 - rect.height * 4) < 1, `${name}: 4:3`);
        assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight <= window.innerHeight), true,
          `${name}: nothing to scroll`);
      }, 5_000);

      // Sharp: whole multiples only, and the choice is kept for the next visit.
      await page.selectOption('#scaling', 'sharp');
      await untilPasses(async () => {
        const rect = await screenRect(page);
        assert.ok(wholeMultiple(rect) && fits(rect), `${name}, sharp: ${JSON.stringify(rect)}`);
      }, 5_000);
      await page.reload();
      await page.waitForFunction(() => window.ticTacToe.firstFrameMs !== null);
      assert.equal(await page.inputValue('#scaling'), 'sharp', `${name}: sharp is remembered`);
      await untilPasses(async () => {
        const rect = await screenRect(page);
        assert.ok(wholeMultiple(rect), `${name}: sharp after a reload (${JSON.stringify(rect)})`);
      }, 5_000);
    });
  }
});

// The centre of the screen pixel (x, y) in the page.
async function pagePoint(page, x, y) {
  const rect = await screenRect(page);
  return [rect.left + ((x + 0.5) * rect.width) / 640, rect.top + ((y + 0.5) * rect.height) / 480];
}

async function tapScreen(page, x, y) {
  await page.touchscreen.tap(...await pagePoint(page, x, y));
}

async function tapPadCell(page, row, col) {
  await page.locator('#pad button').nth(row * 3 + col).tap();
}

test('a whole run by touch alone on a phone: title, match, result, credits', async () => {
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  await withPage(phone, async (page) => {
    await untilTitleAnimates(page);

    // The cell pad and the key row are there, large enough for a thumb and clear of the
    // screen, upright and on its side. The screen is fitted to the new size by a resize
    // observer, in the browser's time: the layout is waited for until all of it holds at
    // one look.
    for (const viewport of [{ width: 844, height: 390 }, { width: 390, height: 844 }]) {
      await page.setViewportSize(viewport);
      const size = `${viewport.width}x${viewport.height}`;
      await untilPasses(async () => {
        const screen = await screenRect(page);
        assert.ok(fits(screen), `the screen fits ${size}: ${JSON.stringify(screen)}`);
        const buttons = await page.locator('#keys button, #pad button').evaluateAll((all) =>
          all.map((button) => ({ label: button.getAttribute('aria-label') ?? button.textContent,
            ...button.getBoundingClientRect().toJSON() })));
        assert.deepEqual(buttons.map((button) => button.label).filter((label) => !label.startsWith('row ')),
          ['Enter', 'Esc', 'Space']);
        assert.equal(buttons.length, 12);
        for (const button of buttons) {
          assert.ok(button.width >= 44 && button.height >= 44, `${button.label} is ${button.width}x${button.height}`);
          const apart = button.left >= screen.right || button.right <= screen.left ||
            button.top >= screen.bottom || button.bottom <= screen.top;
          assert.ok(apart, `${button.label} does not cover the screen at ${size}`);
          assert.ok(button.right <= viewport.width && button.bottom <= viewport.height, `${button.label} on show`);
        }
      }, 5_000);
    }

    // A tap anywhere ends the title, even on a cell: no move is read yet.
    await tapScreen(page, 315, 165);
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');

    // The match: at every move prompt, the next cell in reading order, the first one
    // pressed on the cell pad, every other one tapped on the grid.
    const cells = [];
    for (let row = 0; row < 3; row++) for (let col = 0; col < 3; col++) cells.push([row, col]);
    let waits = 0;
    for (let turn = 0; ; turn++) {
      waits = await untilKeyRead(page, waits);
      if (!(await promptShown(page))) break;
      assert.equal(await page.evaluate(() => window.ticTacToe.run.host.lastKeyRead), 'echo');
      const [row, col] = cells.shift();
      if (turn === 0) {
        await tapPadCell(page, row, col);
      } else {
        await tapScreen(page, 285 + 30 * col, 135 + 30 * row);
      }
    }

    // The result, then the credits screen, each ended by a tap.
    assert.equal(await page.evaluate(() => window.ticTacToe.run.host.lastKeyRead), 'plain');
    await tapScreen(page, 315, 165);
    await until(async () => (await pixel(page, 40, 200)) === COLOUR.lightCyan, 10_000, 'the credits screen');
    await tapScreen(page, 100, 100);
    await page.waitForFunction(() => window.ticTacToe.runsEnded === 1, null, { timeout: 10_000 });
    assert.equal(await page.evaluate(() => window.ticTacToe.exitCode), 0);
    checkCreditsLines((await page.locator('#credits-text').textContent()).split('\n'));
  });
});

test('offline: a reload without network plays the game', async () => {
  await withPage({}, async (page, site, context) => {
    // The whole site is kept, in a cache named by the build.
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const files = await (await caches.open(names[0])).keys();
      return { names, files: files.map((request) => new URL(request.url).pathname) };
    });
    const build = readFileSync(join(siteDir, 'sw.js'), 'utf8').match(/const BUILD = '([^']+)'/)[1];
    assert.equal(kept.names.length, 1);
    assert.ok(kept.names[0].endsWith(` ${build}`), `${kept.names[0]} is named by the build ${build}`);
    for (const file of ['/', '/index.html', '/page.js', '/tictactoe.js', '/tictactoe.wasm', '/tictactoe.data',
      '/manifest.webmanifest', '/icons/tictactoe-256.png']) {
      assert.ok(kept.files.includes(file), `${file} is kept`);
    }

    await context.setOffline(true);
    await page.reload();
    assert.equal(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), true, 'served offline');
    await untilTitleAnimates(page);
    await page.keyboard.press('Space');
    await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
  });
});

// The kinds of static server the site is served from: one that lets a browser revalidate
// its HTTP cache, and one that sends no validators (no ETag, no Last-Modified), as many do.
const SERVERS = [['with validators', { validators: true }], ['without validators', { validators: false }]];

// Every file of the site, by path under it.
function siteFiles(root, under = '') {
  return readdirSync(join(root, under), { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? siteFiles(root, join(under, entry.name)) : [join(under, entry.name)]);
}

for (const [serverKind, server] of SERVERS) {
  test(`the first visit downloads the site once, from a server ${serverKind}`, async () => {
    const gzipped = siteFiles(siteDir).reduce((sum, file) =>
      sum + gzipSync(readFileSync(join(siteDir, file)), { level: GZIP_LEVEL }).length, 0);
    await withPage({ server }, async (page, site) => {
      // The page plays, and offline play has kept the whole site.
      await untilTitleAnimates(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const limit = 1.1 * gzipped;
      // Whatever is still on its way has a second to arrive.
      await holdsFor(() => site.bytesSent() <= limit, 1000,
        `at most ${limit.toFixed(0)} bytes sent (${site.bytesSent()} so far)`);
      console.log(`first visit, from a server ${serverKind}: ${site.bytesSent()} bytes sent, ` +
        `${(site.bytesSent() / gzipped).toFixed(3)} times the site's ${gzipped} bytes gzipped`);
    });
  });

  test(`a new build replaces the kept one once a page has found it (a server ${serverKind})`, async () => {
    // A copy of the site, so that a new build can be put in its place.
    const root = mkdtempSync(join(tmpdir(), 'tictactoe-site-'));
    cpSync(siteDir, root, { recursive: true });
    try {
      await withPage({ server }, async (page) => {
        await page.evaluate(() => navigator.serviceWorker.ready);
        const marker = 'a new build';
        writeFileSync(join(root, 'index.html'),
          readFileSync(join(root, 'index.html'), 'utf8').replace('</body>', `<p id="marker">${marker}</p></body>`));
        writeFileSync(join(root, 'sw.js'),
          readFileSync(join(root, 'sw.js'), 'utf8').replace(/const BUILD = '([^']*)'/, "const BUILD = '$1-new'"));
        // A browser looks for a new service worker by itself on a later visit; the test
        // asks at once. The page lets the new one take over, which drops the old cache.
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        await until(() => page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          const names = await caches.keys();
          return !registration.installing && !registration.waiting && names.length === 1 && names[0].endsWith('-new');
        }), 15_000, 'the new build taking over');
        await page.reload();
        assert.equal(await page.locator('#marker').textContent({ timeout: 10_000 }), marker, 'the new build is served');
        await untilTitleAnimates(page);
      }, root);
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  });
}

// Where service workers are refused, the game plays on without offline play and says so
// once.
const REFUSALS = [
  ['blocked, as a test tool does', { serviceWorkers: 'block' }],
  ['refused at registration, as a privacy setting does', {
    beforeLoad: () => {
      ServiceWorkerContainer.prototype.register = () =>
        Promise.reject(new DOMException('The user denied permission to use Service Worker.', 'SecurityError'));
    },
  }],
  ['not there at all, as where a browser turns them off', {
    beforeLoad: () => { delete Navigator.prototype.serviceWorker; },
  }],
];
for (const [refusal, options] of REFUSALS) {
  test(`service workers ${refusal}: the game plays, offline play is said to be unavailable once`, async () => {
    await withPage(options, async (page) => {
      const said = () => page.log.filter((line) => /offline play is not available/.test(line)).length;
      await until(async () => said() > 0, 10_000, 'the page saying that offline play is not available');
      await untilTitleAnimates(page);
      await page.keyboard.press('Space');
      await until(async () => (await pixel(page, 300, 165)) === COLOUR.lightGreen, 10_000, 'the board');
      await holdsFor(async () => said() === 1, 500, 'said once');
      assert.equal(await page.evaluate(async () => (await navigator.serviceWorker?.getRegistration()) ?? null),
        null, 'no service worker');
    });
  });
}

// Reads a PNG file's pixels in the page: { width, height, pixels } with the colours as
// one comma-separated RGBA list, as snapshot() gives the canvas's.
async function pngPixels(page, bytes) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    return { width: image.width, height: image.height, pixels: Array.from(data).join(',') };
  }, bytes.toString('base64'));
}

test('Alt+Enter does not reach the game, and the pictures of the screen are the screen', async () => {
  await withPage({ viewport: { width: 1000, height: 800 } }, async (page) => {
    await untilTitleAnimates(page);
    // Whether the browser grants full screen or not, it says so by an event, in its time.
    await page.evaluate(() => {
      window.fullscreenAnswers = [];
      for (const type of ['fullscreenchange', 'fullscreenerror']) {
        document.addEventListener(type, () => window.fullscreenAnswers.push(type));
      }
    });
    await page.keyboard.press('Alt+Enter');
    // An Enter that reached the game would end the title at its next look for a key.
    await holdsFor(async () => (await page.evaluate(() => window.ticTacToe.run.host.queuedKeys())) === 0 &&
      (await pixel(page, 300, 165)) !== COLOUR.lightGreen, 1500, 'still the title, no key for the game');
    await until(async () => (await pixel(page, 18, 10)) !== COLOUR.white, 10_000, 'the rings going on');
    // Full screen follows the same rule as the window.
    await page.waitForFunction(() => window.fullscreenAnswers.length > 0, null, { timeout: 5_000 });
    const full = await page.evaluate(() => document.fullscreenElement?.id ?? null);
    console.log(`full screen after Alt+Enter: ${full}`);
    if (full !== null) {
      assert.equal(full, 'play', 'the screen and its key row go full screen');
      await until(async () => fits(await screenRect(page)), 5_000, 'the screen fitting the full screen');
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement === null);
    }

    // At the move prompt, where the screen stands still: the button and Ctrl+F5.
    const waits = await keyWaits(page);
    await page.keyboard.press('Space');
    const prompt = await untilKeyRead(page, waits);
    await until(() => promptShown(page), 10_000, 'the move prompt');
    const screen = await snapshot(page);
    for (const save of [() => page.click('#screenshot'), () => page.keyboard.press('Control+F5')]) {
      const [download] = await Promise.all([page.waitForEvent('download'), save()]);
      const name = download.suggestedFilename();
      assert.match(name, /^tictactoe-\d{4}-\d{2}-\d{2}-\d{6}\.png$/);
      const stamp = name.match(/(\d{4})-(\d{2})-(\d{2})-(\d{2})(\d{2})(\d{2})/).slice(1).map(Number);
      const taken = new Date(stamp[0], stamp[1] - 1, stamp[2], stamp[3], stamp[4], stamp[5]);
      assert.ok(Math.abs(Date.now() - taken) < 60_000, `${name} is named by the local time`);
      const picture = await pngPixels(page, await readFile(await download.path()));
      assert.deepEqual([picture.width, picture.height], [640, 480]);
      assert.ok(picture.pixels === screen, `${name} holds the screen's pixels`);
    }
    // A key that reached the game would be read at once and asked for again.
    await holdsFor(() => page.evaluate((prompt) => {
      const { host } = window.ticTacToe.run;
      return host.queuedKeys() === 0 && host.waitingForKey && host.keyWaits === prompt;
    }, prompt), 500, 'Ctrl+F5 is not a key');
  });
});

test('no animation frame is asked for, at rest nothing is drawn, and the title sends only changed rows', async () => {
  await withPage({}, async (page) => {
    await page.evaluate(() => {
      window.frameRequests = 0;
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => { window.frameRequests++; return request(callback); };
    });
    await untilTitleAnimates(page);
    const title = await page.evaluate(async () => {
      const { uploads } = window.ticTacToe.run.host;
      const before = { ...uploads, frames: window.frameRequests };
      await new Promise((done) => setTimeout(done, 2000));
      return { rectangles: uploads.rectangles - before.rectangles, pixels: uploads.pixels - before.pixels,
        frames: window.frameRequests - before.frames };
    });
    // The page draws as the program shows a frame, and a short delay ends on a timer:
    // an animation-frame callback would run the page's whole frame each time.
    assert.ok(title.rectangles > 20 && title.frames === 0, `the title animates: ${JSON.stringify(title)}`);
    assert.ok(title.pixels / title.rectangles < 640 * 480 / 10, `changed rows only: ${JSON.stringify(title)}`);

    const waits = await keyWaits(page);
    await page.keyboard.press('Space');
    await untilKeyRead(page, waits);
    await until(() => promptShown(page), 10_000, 'the move prompt');
    await page.waitForTimeout(200);
    const rest = await page.evaluate(async () => {
      const { uploads } = window.ticTacToe.run.host;
      const before = { ...uploads, frames: window.frameRequests };
      await new Promise((done) => setTimeout(done, 1500));
      return { rectangles: uploads.rectangles - before.rectangles, frames: window.frameRequests - before.frames };
    });
    assert.deepEqual(rest, { rectangles: 0, frames: 0 });
  });
});

// Chromium draws from a worker; a browser without OffscreenCanvas draws on the page.
for (const [drawnBy, beforeLoad] of [['worker', undefined], ['page', () => { delete window.OffscreenCanvas; }]]) {
  test(`the screen holds the program's framebuffer, frame after frame of the title (drawn by the ${drawnBy})`, async () => {
    await withPage({ beforeLoad }, async (page) => {
      await untilTitleAnimates(page);
      assert.equal(await page.evaluate(() => window.ticTacToe.screen.drawnBy), drawnBy);
      // At a presentation (which sends its changed rectangles first), the framebuffer's
      // colours and the screen read back at once: the screen answers after those
      // rectangles, so the two must be the same picture, every pixel.
      const frames = await page.evaluate(async (colours) => {
        const { host } = window.ticTacToe.run;
        const compared = [];
        for (let n = 0; n < 5; n++) {
          await new Promise((done) => setTimeout(done, 150));
          const pair = await new Promise((done) => {
            host.onPresent = (ms, colourIndex) => {
              host.onPresent = null;
              const program = new Uint32Array(640 * 480);
              for (let y = 0; y < 480; y++) {
                for (let x = 0; x < 640; x++) program[y * 640 + x] = colours[colourIndex(x, y)];
              }
              window.ticTacToe.screen.read(0, 0, 640, 480).then((data) => done({ program, data }));
            };
          });
          let differing = 0, first = null;
          for (let i = 0; i < pair.program.length; i++) {
            const rgb = (pair.data[4 * i] << 16) | (pair.data[4 * i + 1] << 8) | pair.data[4 * i + 2];
            if (rgb !== pair.program[i]) {
              differing++;
              first ??= { x: i % 640, y: Math.floor(i / 640), screen: rgb, program: pair.program[i] };
            }
          }
          compared.push({ differing, first });
        }
        return compared;
      }, Object.values(COLOUR));
      assert.deepEqual(frames, frames.map(() => ({ differing: 0, first: null })));
    });
  });
}
