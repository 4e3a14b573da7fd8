// The two browser engines beside Chromium that Debian ships, each driven by its own
// protocol: Firefox ESR through WebDriver BiDi (puppeteer-core, never a browser of its
// own), WebKitGTK's MiniBrowser through WebKitWebDriver (classic WebDriver). Each gives
// pages shaped like the Playwright pages of the Chromium tests, so ../support works on
// them unchanged.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { WebDriverClient, WebDriverPage } from './webdriver.js';

function onPath(...names) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // the next name
    }
  }
  return null;
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function until(check, timeout, what) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A process of ours, ended by its PID when the engine closes.
function started(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
  let output = '';
  child.stdout.on('data', (data) => { output += data; });
  child.stderr.on('data', (data) => { output += data; });
  child.output = () => output;
  return child;
}

function stop(child) {
  if (child && child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
}

// ---- Firefox ------------------------------------------------------------------------

class FirefoxPage {
  constructor(page) {
    this.page = page;
    this.keyboard = page.keyboard;
    this.log = [];
    page.on('console', (message) => {
      if (message.type() === 'error') this.log.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.log.push(`page error: ${error.message}`));
  }

  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  waitForFunction(fn, arg, options = {}) {
    return this.page.waitForFunction(fn, { timeout: 30_000, polling: 20, ...options }, arg);
  }
  click(selector) { return this.page.click(selector); }
  setViewportSize({ width, height }) { return this.page.setViewport({ width, height }); }
  screenshot() { return this.page.screenshot(); }
  async errors() { return this.log; }
  close() { return this.page.close(); }
}

async function launchFirefox() {
  const executablePath = onPath('firefox-esr', 'firefox');
  if (!executablePath) return { lacking: 'Firefox: no firefox-esr on PATH (Debian package firefox-esr)' };
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'tictactoe-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath, headless: true, userDataDir: profile,
    defaultViewport: { width: 1000, height: 800 },
    extraPrefsFirefox: {
      // Sound may start without a gesture: the tests' key presses are synthetic.
      'media.autoplay.default': 0,
      'media.autoplay.blocking_policy': 0,
    },
  });
  return {
    name: 'Firefox',
    version: await browser.version(),
    pid: browser.process()?.pid ?? null,  // the browser's first process, whose children are the rest
    async newPage() {
      return new FirefoxPage(await browser.newPage());
    },
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ---- WebKit -------------------------------------------------------------------------

function miniBrowser() {
  for (const folder of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']) {
    for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0']) {
      const path = join(folder, api, 'MiniBrowser');
      if (existsSync(path)) return path;
    }
  }
  return null;
}

// An X display for MiniBrowser, which has no headless mode: the one the tests run on,
// or an Xvfb of our own.
async function display() {
  if (process.env.DISPLAY) return { name: process.env.DISPLAY, close() {} };
  const xvfb = onPath('Xvfb');
  if (!xvfb) return null;
  const server = spawn(xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let number = '';
  server.stdio[3].on('data', (data) => { number += data; });
  await until(() => number.includes('\n'), 10_000, 'Xvfb to tell its display');
  return { name: `:${number.trim()}`, close: () => stop(server) };
}

async function launchWebKit() {
  const driver = onPath('WebKitWebDriver');
  const binary = miniBrowser();
  if (!driver || !binary) {
    return { lacking: 'WebKit: no WebKitWebDriver or MiniBrowser (Debian package webkit2gtk-driver)' };
  }
  const screen = await display();
  if (!screen) return { lacking: 'WebKit: no display and no Xvfb for MiniBrowser' };
  const port = await freePort();
  const server = started(driver, [`--port=${port}`, '--host=127.0.0.1'],
    { env: { ...process.env, DISPLAY: screen.name } });
  const client = new WebDriverClient(`http://127.0.0.1:${port}`);
  try {
    await until(async () => {
      try {
        return (await client.command('GET', '/status')).ready;
      } catch {
        return false;
      }
    }, 15_000, 'WebKitWebDriver to start');
  } catch (error) {
    stop(server);
    screen.close();
    throw new Error(`${error.message}\n${server.output()}`);
  }
  const pages = new Set();
  let version = null;
  return {
    name: 'WebKit',
    get version() { return version; },
    pid: server.pid,  // the driver, whose children are the browser's processes
    // Every page a browser of its own: a session is one window of MiniBrowser.
    async newPage() {
      const session = await client.command('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary, args: ['--automation'] },
          },
        },
      });
      version = `MiniBrowser ${session.capabilities.browserVersion}`;
      const page = new WebDriverPage(client, session.sessionId);
      pages.add(page);
      const close = page.close.bind(page);
      page.close = async () => {
        pages.delete(page);
        await close();
      };
      await page.setViewportSize({ width: 1000, height: 800 });
      return page;
    },
    async close() {
      for (const page of [...pages]) await page.close().catch(() => {});
      stop(server);
      screen.close();
    },
  };
}

export const ENGINES = { firefox: launchFirefox, webkit: launchWebKit };
