import { readFileSync, readdirSync } from 'node:fs';
import { launchChromium, siteDir } from './support/browser.js';
import { serveSite } from './support/server.js';
const site = await serveSite(siteDir);
const urls = [site.url, 'http://127.0.0.1:18733/?apart'];
const bs = [];
for (const url of urls) { const b = await launchChromium(); const p = await b.context.newPage(); await p.goto(url); bs.push(b); }
await new Promise((r) => setTimeout(r, Number(process.argv[2] ?? 4000)));
function threads(b) {
  const out = new Map();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    let cmd; try { cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch { continue; }
    if (!cmd.includes(b.profile)) continue;
    const type = (cmd.match(/--type=([a-z-]+)/) ?? [, 'browser'])[1];
    for (const tid of readdirSync(`/proc/${pid}/task`)) {
      try {
        const comm = readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim();
        const ns = Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        const key = `${type} ${tid === pid ? 'main' : comm}`;
        out.set(key, (out.get(key) ?? 0) + ns);
      } catch {}
    }
  }
  return out;
}
const a = bs.map(threads); await new Promise((r) => setTimeout(r, 15000)); const c = bs.map(threads);
const keys = new Set([...c[0].keys(), ...c[1].keys()]);
const rows = [...keys].map((k) => [k, ...[0, 1].map((i) => ((c[i].get(k) ?? 0) - (a[i].get(k) ?? 0)) / 1e9 / 15 * 100)]).filter(([, x, y]) => x > 0.03 || y > 0.03).sort((x, y) => y[1] - x[1]);
for (const [k, x, y] of rows) console.log(x.toFixed(2).padStart(6), y.toFixed(2).padStart(6), k);
for (const b of bs) await b.close(); await site.close();
