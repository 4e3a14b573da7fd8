// Debian's Chromium, headless, driven by Playwright: never a browser of Playwright's own.
import { chromium } from 'playwright-core';
import { after, before } from 'node:test';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// The browser build the tests play: build/web/site, or the folder TICTACTOE_WEB_SITE names.
export const siteDir = resolve(process.env.TICTACTOE_WEB_SITE ??
  join(dirname(fileURLToPath(import.meta.url)), '../../../build/web/site'));

function chromiumOnPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {
      encoding: 'utf8',
    }).trim();
  } catch {
    throw new Error('chromium is not on PATH: install Debian\'s package chromium (scripts/install-deps.sh)');
  }
}

const ARGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // Sound starts only after a user gesture; the tests' key presses are synthetic.
  '--autoplay-policy=no-user-gesture-required',
];

function asRoot() {
  return typeof process.getuid === 'function' && process.getuid() === 0;
}

// A fresh browser with its own empty profile; close() removes the profile too.
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'tictactoe-chromium-'));
  const root = asRoot();
  const args = [...ARGS];
  if (root) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumOnPath(),
    headless: true,
    chromiumSandbox: !root,
    args,
    acceptDownloads: true,
    viewport: { width: 1000, height: 800 },
  });
  return {
    context,
    profile,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A browser for tests that need contexts of their own (a screen size, a pixel ratio,
// touch, no network): every context starts empty and is gone when closed.
export async function launchBrowser() {
  const root = asRoot();
  const args = [...ARGS];
  if (root) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumOnPath(), headless: true, chromiumSandbox: !root, args });
}

// One browser for all the tests of a file: launched (by `launch`, one of the two above)
// before the first, once the site is found built (its service worker is written last),
// and closed after the last. The browser is `.browser` of what this returns.
export function browserForFile(launch) {
  const session = { browser: null };
  before(async () => {
    if (!existsSync(join(siteDir, 'sw.js'))) throw new Error(`no browser build in ${siteDir}: run scripts/build-web.sh`);
    session.browser = await launch();
  });
  after(async () => {
    await session.browser?.close();
  });
  return session;
}
