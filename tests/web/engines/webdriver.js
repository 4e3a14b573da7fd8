// A page of a browser driven by classic W3C WebDriver over HTTP (WebKitGTK's
// WebKitWebDriver), shaped like the Playwright page the other tests drive, so that the
// helpers of ../support (pixels, key waits, a whole match) work on it as they are.
// Only what the tests use is here: evaluating a function, waiting for one, key presses,
// clicks, reloads, a window size and a screenshot.

// The key names the tests press, as WebDriver's key values.
const KEYS = {
  Space: ' ', Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', Backspace: '\uE003',
  ArrowUp: '\uE013', ArrowDown: '\uE015', ArrowLeft: '\uE012', ArrowRight: '\uE014',
  Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
};

function keyValue(name) {
  if (name.length === 1) return name;
  const value = KEYS[name];
  if (!value) throw new Error(`no WebDriver key value for ${name}`);
  return value;
}

export class WebDriverClient {
  constructor(base) {
    this.base = base;
  }

  async command(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error) {
      throw new Error(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    }
    return answer.value;
  }
}

export class WebDriverPage {
  constructor(client, sessionId) {
    this.client = client;
    this.path = `/session/${sessionId}`;
    this.keyboard = { press: (name) => this.press(name) };
  }

  command(method, path, body) {
    return this.client.command(method, this.path + path, body);
  }

  async goto(url) {
    await this.command('POST', '/url', { url });
    await this.loaded();
  }

  async reload() {
    await this.command('POST', '/refresh', {});
    await this.loaded();
  }

  // WebKitWebDriver may answer a navigation before the page's module has run, where
  // Playwright waits for it: the tests start from a page that has its state.
  async loaded() {
    const end = Date.now() + 15_000;
    for (;;) {
      try {
        if (await this.evaluate(() => document.readyState === 'complete' && Boolean(window.ticTacToe))) break;
      } catch {
        // the document is still being replaced
      }
      if (Date.now() > end) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await this.watchErrors();
  }

  // Classic WebDriver hears nothing of the page's console: the page keeps its own
  // errors and console.error lines from here on, for `errors()`.
  async watchErrors() {
    await this.evaluate(() => {
      if (window.__engineErrors) return;
      window.__engineErrors = [];
      addEventListener('error', (event) => window.__engineErrors.push(`page error: ${event.message}`));
      addEventListener('unhandledrejection', (event) =>
        window.__engineErrors.push(`unhandled rejection: ${event.reason}`));
      const error = console.error.bind(console);
      console.error = (...args) => {
        window.__engineErrors.push(`console: ${args.join(' ')}`);
        error(...args);
      };
    });
  }

  errors() {
    return this.evaluate(() => window.__engineErrors ?? []);
  }

  // Runs `fn(arg)` in the page (a promise it returns is waited for) and returns its
  // value, carried as JSON.
  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(arguments[0]))
        .then((value) => done({ value: value === undefined ? null : value }),
              (error) => done({ error: String(error && error.stack || error) }));`;
    const result = await this.command('POST', '/execute/async', { script, args: [arg ?? null] });
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value;
  }

  async waitForFunction(fn, arg, { timeout = 30_000, polling = 20 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return { jsonValue: async () => value };
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${fn}`);
      await new Promise((resolve) => setTimeout(resolve, polling));
    }
  }

  async press(name) {
    const value = keyValue(name);
    await this.command('POST', '/actions', {
      actions: [{
        type: 'key', id: 'keyboard',
        actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }],
      }],
    });
  }

  async element(selector) {
    const found = await this.command('POST', '/element', { using: 'css selector', value: selector });
    return Object.values(found)[0];
  }

  async click(selector) {
    const element = await this.element(selector);
    await this.command('POST', `/element/${element}/click`, {});
  }

  // The size of the page's viewport: the window is sized so that the inner size comes
  // out as asked, whatever the browser's own frame takes.
  async setViewportSize({ width, height }) {
    for (let attempt = 0; attempt < 3; attempt++) {
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      const rect = await this.command('GET', '/window/rect');
      if (inner[0] === width && inner[1] === height) return;
      await this.command('POST', '/window/rect', {
        width: rect.width + width - inner[0], height: rect.height + height - inner[1],
      });
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }

  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }

  async close() {
    await this.command('DELETE', '');
  }
}
