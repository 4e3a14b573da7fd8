// Debian's Chromium, headless, driven by Playwright: never a browser of Playwright's own.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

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
