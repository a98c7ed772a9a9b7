// The web pages' figures, printed: the size of each one-file page, the time
// from load to the first picture, and the share of one core that the
// browser's processes (all of them, summed) use while wave animates and
// while infoview waits at its menu (after its intro of some 47 s), at the
// real speed. Timed runs, not tests: nothing here fails on a slow machine.
//
//   scripts/figures/web-figures      (after scripts/dev/web)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser, offlineDir, serve, webDir } from './harness.mjs';

const ticksPerSecond = 100; // USER_HZ, as /proc reports times

// utime + stime of every process below `pid` (not itself), in ticks.
function treeTicks(pid) {
  const children = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      /* gone meanwhile */
    }
  }
  let total = -(ticks.get(pid) || 0);
  const todo = [pid];
  while (todo.length) {
    const p = todo.pop();
    total += ticks.get(p) || 0;
    todo.push(...(children.get(p) || []));
  }
  return total;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The share of one core the browser uses over `spanMs`, after `warmupMs` on
// `url`: the processes below this one, which are the browser's alone while
// this runs one browser at a time.
async function cpuShare(url, warmupMs, spanMs) {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(url);
    await sleep(warmupMs);
    const t0 = Date.now(), c0 = treeTicks(process.pid);
    await sleep(spanMs);
    const t1 = Date.now(), c1 = treeTicks(process.pid);
    return (100 * (c1 - c0)) / ticksPerSecond / ((t1 - t0) / 1000);
  } finally {
    await browser.close();
  }
}

async function firstPictureMs(url) {
  const browser = await launchBrowser();
  try {
    const times = [];
    for (let i = 0; i < 3; i++) {
      const page = await browser.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.zel.firstPictureMs !== null);
      times.push(await page.evaluate(() => window.zel.firstPictureMs));
      await page.close();
    }
    return times.sort((a, b) => a - b)[1];
  } finally {
    await browser.close();
  }
}

const server = await serve(webDir);
try {
  for (const name of ['infoview', 'wave']) {
    const size = statSync(join(offlineDir, name + '.html')).size;
    console.log(`${name}.html, one file:`.padEnd(36) + `${(size / 1024).toFixed(0)} KB`);
  }
  const served = await firstPictureMs(server.url + 'infoview.html');
  const offline = await firstPictureMs(pathToFileURL(join(offlineDir, 'infoview.html')).href);
  console.log('load to first picture, served:'.padEnd(36) + `${served.toFixed(0)} ms (median of 3)`);
  console.log('load to first picture, one file:'.padEnd(36) + `${offline.toFixed(0)} ms (median of 3)`);
  const wave = await cpuShare(server.url + 'wave.html', 3000, 8000);
  const infoview = await cpuShare(server.url + 'infoview.html', 50000, 8000);
  console.log('wave, animating:'.padEnd(36) + `${wave.toFixed(1)} % of one core (browser, all processes)`);
  console.log('infoview, waiting at its menu:'.padEnd(36) + `${infoview.toFixed(1)} % of one core (browser, all processes)`);
} finally {
  await server.close();
}
