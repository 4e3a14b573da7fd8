// The browser build's CPU cost, beside its floors: headless Chromiums run side by side,
// one on the game, one on a page without a script, one on a bare page whose worker
// changes one 16x16 patch of its canvas at every frame (what an animated screen drawn
// from a worker costs at the least), and one on the same page changing two patches as
// far apart as the title's changes of a frame are on average (the compositor redraws
// the box around all of a frame's changes), and /proc gives the CPU time of each one's
// renderer and GPU processes over the same window of seconds, once during the title
// animation and once while the game waits at the move prompt.
// Prints one JSON object: { title: {game, static, patch, apart}, prompt: {...},
// patchFrames, load }, each a share of one core (0.05 is 5 %), the frames a second the
// patch page drew during the title, and the machine's load average over the minute
// that ends with the title's seconds.
//
//   node web_cpu.mjs SITE_DIR [--seconds N]
//
// Run through tests/web/run.sh, which provides playwright-core (bench/run_bench.py does).
import { readFileSync, readdirSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launchChromium } from '../tests/web/support/browser.js';
import { serveSite } from '../tests/web/support/server.js';

const args = process.argv.slice(2);
const siteDir = resolve(args[0] ?? 'build/web/site');
const secondsAt = args.indexOf('--seconds');
const seconds = secondsAt >= 0 ? Number(args[secondsAt + 1]) : 10;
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
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
};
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

// The renderer and GPU processes of the browser whose profile is `profile`, with the
// CPU seconds each has used so far.
function browserCpu(profile) {
  const table = processes();
  const roots = [...table].filter(([, p]) => p.cmdline.includes(`--user-data-dir=${profile} `));
  const family = new Set(roots.map(([pid]) => pid));
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, p] of table) {
      if (!family.has(pid) && family.has(p.ppid)) { family.add(pid); grown = true; }
    }
  }
  const cpu = new Map();
  for (const pid of family) {
    const { cmdline } = table.get(pid);
    if (cmdline.includes('--type=renderer') || cmdline.includes('--type=gpu-process')) {
      cpu.set(pid, table.get(pid).cpu);
    }
  }
  return cpu;
}

// The share of a core that each browser's renderer and GPU processes used over the
// next `seconds`, measured over the same window.
async function shareOfCore(profiles) {
  const before = profiles.map(browserCpu);
  const start = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const elapsed = (performance.now() - start) / 1000;
  return profiles.map((profile, k) => {
    let used = 0;
    for (const [pid, cpu] of browserCpu(profile)) used += cpu - (before[k].get(pid) ?? 0);
    return used / elapsed;
  });
}

const staticDir = mkdtempSync(join(tmpdir(), 'tictactoe-static-'));
writeFileSync(join(staticDir, 'index.html'), STATIC_PAGE);
const patchDir = mkdtempSync(join(tmpdir(), 'tictactoe-patch-'));
writeFileSync(join(patchDir, 'index.html'), PATCH_PAGE);
writeFileSync(join(patchDir, 'patch_worker.js'), PATCH_WORKER);
const gameSite = await serveSite(siteDir);
const staticSite = await serveSite(staticDir);
const patchSite = await serveSite(patchDir);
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
  const title = await shareOfCore(profiles);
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
  const prompt = await shareOfCore(profiles);
  console.log(JSON.stringify({
    seconds,
    title: { game: title[0], static: title[1], patch: title[2], apart: title[3] },
    prompt: { game: prompt[0], static: prompt[1], patch: prompt[2], apart: prompt[3] },
    patchFrames,
    load,
  }));
} finally {
  await gameBrowser.close();
  await staticBrowser.close();
  await patchBrowser.close();
  await apartBrowser.close();
  await gameSite.close();
  await staticSite.close();
  await patchSite.close();
  rmSync(staticDir, { recursive: true, force: true });
  rmSync(patchDir, { recursive: true, force: true });
}
