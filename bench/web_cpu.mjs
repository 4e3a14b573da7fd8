// The browser build's CPU cost, beside its floors: headless Chromiums run side by side,
// one on the game, one on a page without a script (the bare page), one on a page whose
// worker changes one 16x16 patch of its canvas at every frame (what an animated screen
// drawn from a worker costs at the least), and one on the same page changing two patches
// as far apart as the title's changes of a frame are on average (the compositor redraws
// the box around all of a frame's changes: the floor the title can reach), and /proc
// gives the CPU time of each one's renderer and GPU processes over the same window of
// seconds, once during the title animation and once while the game waits at the move
// prompt, and of each renderer's main thread (the page's own thread) alone. Then the
// other engines (Firefox, WebKit: tests/web/engines/engines.js starts them) each run the
// game and the two-patch page side by side, and the whole of each browser's processes
// is measured over the title's seconds.
// Prints one JSON object: { title: {game, static, patch, apart, gameMain, staticMain,
// apartMain}, prompt: {...}, patchFrames, load, engines: { firefox: {game, apart, load,
// version} or {lacking}, webkit: ... } }, each a share of one core (0.05 is 5 %), the
// frames a second the patch page drew during the title, and the machine's load average
// over the minute that ends with the title's seconds.
//
//   node web_cpu.mjs SITE_DIR [--seconds N] [--engines firefox,webkit|none]
//
// Run through tests/web/run.sh, which provides playwright-core and puppeteer-core
// (bench/run_bench.py does).
import { readFileSync, readdirSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launchChromium } from '../tests/web/support/browser.js';
import { serveSite } from '../tests/web/support/server.js';
import { ENGINES } from '../tests/web/engines/engines.js';

const args = process.argv.slice(2);
const siteDir = resolve(args[0] ?? 'build/web/site');
const secondsAt = args.indexOf('--seconds');
const seconds = secondsAt >= 0 ? Number(args[secondsAt + 1]) : 10;
const enginesAt = args.indexOf('--engines');
const engineNames = (enginesAt >= 0 ? args[enginesAt + 1] : 'firefox,webkit').split(',').filter((name) => name in ENGINES);
const TICKS = 100;  // USER_HZ: the unit of utime and stime in /proc/PID/stat on Linux

const STATIC_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A static page</title>
<style>body { background: #111; color: #ccc; font: 15px system-ui, sans-serif; }
div { width: 640px; height: 480px; background: #000; margin: 12px auto; }</style></head>
<body><div></div><p>A page with nothing to run: the cost of a browser showing a page.</p></body></html>
`;

// The patch page's canvas goes to its worker as the game's does (src/platform/web/page/screen.js), and
// the worker puts a 16x16 patch of the other colour at every animation frame. With
// ?apart, a second patch too, 262x197 pixels from the first one's far corner: the mean
// box of the title's changed tiles in a frame.
const PATCH_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A patch on a worker's canvas</title>
<style>body { background: #111; color: #ccc; font: 15px system-ui, sans-serif; }
canvas { display: block; margin: 12px auto; }</style></head>
<body><canvas width="640" height="480"></canvas>
<p>A worker changes one 16x16 patch of the canvas at every frame.</p>
<script>
const offscreen = document.querySelector('canvas').transferControlToOffscreen();
const worker = new Worker('patch_worker.js');
worker.postMessage({ canvas: offscreen, apart: location.search === '?apart' }, [offscreen]);
window.patchFrames = 0;
worker.onmessage = ({ data }) => { window.patchFrames = data; };
</script></body></html>
`;
const PATCH_WORKER = `onmessage = ({ data: { canvas, apart } }) => {
  const context = canvas.getContext('2d', { alpha: false });
  context.fillRect(0, 0, canvas.width, canvas.height);
  const patches = [0, 255].map((level) => new ImageData(new Uint8ClampedArray(16 * 16 * 4).fill(level), 16, 16));
  let frames = 0;
  const frame = () => {
    const patch = patches[frames++ & 1];
    context.putImageData(patch, 312, 232);
    if (apart) context.putImageData(patch, 66, 51);
    if (frames % 30 === 0) postMessage(frames);
    nextFrame(frame);
  };
  nextFrame(frame);
};
// A worker without animation frames of its own (some engines) draws at 60 a second.
const nextFrame = self.requestAnimationFrame ? (f) => requestAnimationFrame(f) : (f) => setTimeout(f, 1000 / 60);
`;

function processes() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // A child process rewrites its command line as one string: look at it as one.
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8').replaceAll('\0', ' ');
      table.set(Number(name), {
        ppid: Number(fields[1]),
        cpu: (Number(fields[11]) + Number(fields[12])) / TICKS,
        cmdline,
      });
    } catch {
      // the process ended while we looked
    }
  }
  return table;
}

// The processes descended from those in `roots` (pids), with `roots` themselves.
function family(table, roots) {
  const members = new Set(roots.filter((pid) => table.has(pid)));
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, p] of table) {
      if (!members.has(pid) && members.has(p.ppid)) { members.add(pid); grown = true; }
    }
  }
  return members;
}

// Seconds a thread has run, to the nanosecond (schedstat): a page's main thread uses a
// few tenths of a percent, too little for the clock ticks of /proc/PID/stat.
function threadSeconds(pid, tid) {
  try {
    return Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]) / 1e9;
  } catch {
    return 0;  // it ended while we looked
  }
}

// The renderer and GPU processes of the browser whose profile is `profile`, with the
// CPU seconds each has used so far; and each renderer's main thread (its first
// thread: the page's own), keyed 'main PID'.
function browserCpu(profile) {
  const table = processes();
  const roots = [...table].filter(([, p]) => p.cmdline.includes(`--user-data-dir=${profile} `)).map(([pid]) => pid);
  const cpu = new Map();
  for (const pid of family(table, roots)) {
    const { cmdline } = table.get(pid);
    if (cmdline.includes('--type=renderer') || cmdline.includes('--type=gpu-process')) {
      cpu.set(pid, table.get(pid).cpu);
    }
    if (cmdline.includes('--type=renderer')) cpu.set(`main ${pid}`, threadSeconds(pid, pid));
  }
  return cpu;
}

// Every process of a browser whose first process (or its driver) is `root`, with the
// CPU seconds each has used so far.
function familyCpu(root) {
  const table = processes();
  const cpu = new Map();
  for (const pid of family(table, [root])) cpu.set(pid, table.get(pid).cpu);
  return cpu;
}

// The share of a core that each of `measures` (a function giving CPU seconds by
// process so far) used over the next `seconds`, over the same window: the whole, and
// the main threads alone.
async function shareOf(measures) {
  const before = measures.map((measure) => measure());
  const start = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const elapsed = (performance.now() - start) / 1000;
  return measures.map((measure, k) => {
    let used = 0, main = 0;
    for (const [key, cpu] of measure()) {
      const delta = (cpu - (before[k].get(key) ?? 0)) / elapsed;
      if (typeof key === 'string') main += delta;
      else used += delta;
    }
    return { used, main };
  });
}

const shareOfCore = (profiles) => shareOf(profiles.map((profile) => () => browserCpu(profile)));

const staticDir = mkdtempSync(join(tmpdir(), 'tictactoe-static-'));
writeFileSync(join(staticDir, 'index.html'), STATIC_PAGE);
const patchDir = mkdtempSync(join(tmpdir(), 'tictactoe-patch-'));
writeFileSync(join(patchDir, 'index.html'), PATCH_PAGE);
writeFileSync(join(patchDir, 'patch_worker.js'), PATCH_WORKER);
const gameSite = await serveSite(siteDir);
const staticSite = await serveSite(staticDir);
const patchSite = await serveSite(patchDir);
let result = null;
const gameBrowser = await launchChromium();
const staticBrowser = await launchChromium();
const patchBrowser = await launchChromium();
const apartBrowser = await launchChromium();
try {
  const profiles = [gameBrowser.profile, staticBrowser.profile, patchBrowser.profile, apartBrowser.profile];
  const game = await gameBrowser.context.newPage();
  const plain = await staticBrowser.context.newPage();
  const patch = await patchBrowser.context.newPage();
  const apart = await apartBrowser.context.newPage();
  await plain.goto(staticSite.url);
  await patch.goto(patchSite.url);
  await apart.goto(`${patchSite.url}?apart`);
  await game.goto(gameSite.url);
  // The title's animation starts a second after its first frame.
  await game.waitForFunction(() => window.ticTacToe.firstFrameMs !== null, null, { timeout: 30_000 });
  await game.waitForTimeout(1500);
  const patchFramesBefore = await patch.evaluate(() => window.patchFrames);
  const patchStart = performance.now();
  const titleShares = await shareOfCore(profiles);
  const title = titleShares.map(({ used }) => used);
  const load = loadavg()[0];
  const patchFrames = (await patch.evaluate(() => window.patchFrames) - patchFramesBefore) /
    ((performance.now() - patchStart) / 1000);

  await game.keyboard.press('Space');
  // The move prompt: the program blocks reading the first key of a move.
  await game.waitForFunction(() => {
    const host = window.ticTacToe.run?.host;
    return host && host.waitingForKey && host.keyWaits >= 1 && host.lastKeyRead !== 'plain';
  }, null, { timeout: 30_000, polling: 50 });
  await game.waitForTimeout(500);
  const prompt = (await shareOfCore(profiles)).map(({ used }) => used);
  result = {
    seconds,
    title: {
      game: title[0], static: title[1], patch: title[2], apart: title[3],
      gameMain: titleShares[0].main, staticMain: titleShares[1].main, apartMain: titleShares[3].main,
    },
    prompt: { game: prompt[0], static: prompt[1], patch: prompt[2], apart: prompt[3] },
    patchFrames,
    load,
    engines: {},
  };
} finally {
  await gameBrowser.close();
  await staticBrowser.close();
  await patchBrowser.close();
  await apartBrowser.close();
}

// One engine: the game and the two-patch page, each in a browser of its own, measured
// whole over the same seconds of the title.
async function measureEngine(name) {
  const gameEngine = await ENGINES[name]();
  if (gameEngine.lacking) return { lacking: gameEngine.lacking };
  let apartEngine = null;
  try {
    apartEngine = await ENGINES[name]();
    if (apartEngine.lacking) return { lacking: apartEngine.lacking };
    const game = await gameEngine.newPage();
    const apart = await apartEngine.newPage();
    await apart.goto(`${patchSite.url}?apart`);
    await game.goto(gameSite.url);
    await game.waitForFunction(() => window.ticTacToe.firstFrameMs !== null, null, { timeout: 30_000 });
    await new Promise((done) => setTimeout(done, 1500));
    const framesBefore = await apart.evaluate(() => window.patchFrames);
    const start = performance.now();
    const [gameShare, apartShare] = await shareOf([gameEngine.pid, apartEngine.pid].map((pid) => () => familyCpu(pid)));
    const load = loadavg()[0];
    const apartFrames = (await apart.evaluate(() => window.patchFrames) - framesBefore) /
      ((performance.now() - start) / 1000);
    return { game: gameShare.used, apart: apartShare.used, apartFrames, load, version: gameEngine.version };
  } finally {
    await gameEngine.close();
    await apartEngine?.close();
  }
}

try {
  for (const name of engineNames) {
    try {
      result.engines[name] = await measureEngine(name);
    } catch (error) {
      result.engines[name] = { lacking: `${name} failed: ${error.message.split('\n')[0]}` };
    }
  }
  console.log(JSON.stringify(result));
} finally {
  await gameSite.close();
  await staticSite.close();
  await patchSite.close();
  rmSync(staticDir, { recursive: true, force: true });
  rmSync(patchDir, { recursive: true, force: true });
}
