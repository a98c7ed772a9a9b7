// The web pages' figures beside their floors, measured in one run in Debian's
// headless Chromium: each one-file page's size; the time from load to the
// first picture; the share of one core that the browser's processes (all of
// them, summed) use while wave animates and while infoview waits at its menu;
// the time from load to a link's moment, a minute into each program, with
// how many times faster than real time the replay ran.
// The floors are the least a page can do for the same (tests/web/floor/): a
// page that shows one picture as it loads (and then stands), and one that
// puts a new 320x200 picture into a canvas at every animation frame. Each
// page and its floor are measured in turns, several times, and the medians
// are compared. Timed runs, not tests: nothing here fails on a slow machine.
//
//   scripts/figures/web-figures      (after scripts/dev/web)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchBrowser, offlineDir, serve, webDir } from './harness.mjs';

const floorDir = join(dirname(fileURLToPath(import.meta.url)), 'floor');
const ticksPerSecond = 100; // USER_HZ, as /proc reports times
const rounds = Number(process.env.ZEL_FIGURE_ROUNDS || 3);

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
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

// From navigation start to the page's first picture (window.zel.firstPictureMs).
async function firstPictureMs(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(url);
  await page.waitForFunction(() => window.zel && window.zel.firstPictureMs !== null);
  const ms = await page.evaluate(() => window.zel.firstPictureMs);
  await page.close();
  return ms;
}

// From navigation start to a link's moment (window.zel.replayed.ms).
async function replayMs(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(url);
  await page.waitForFunction(() => window.zel && window.zel.replayed, null, { timeout: 120000 });
  const ms = await page.evaluate(() => window.zel.replayed.ms);
  await page.close();
  return ms;
}

// Medians of `measure` for each of `urls`, measured in turns.
async function inTurns(urls, measure, times = rounds) {
  const got = urls.map(() => []);
  for (let i = 0; i < times; i++) for (const [k, url] of urls.entries()) got[k].push(await measure(url));
  return got.map(median);
}

const line = (what, value, floor, aim) =>
  console.log(
    what.padEnd(34) +
      value.padStart(10) +
      (floor ? `   floor ${floor.padStart(8)}` : ''.padEnd(18)) +
      (aim ? `   ${aim}` : ''),
  );

const server = await serve(webDir);
const floors = await serve(floorDir);
try {
  console.log('(medians of ' + rounds + ' turns each)');
  for (const name of ['infoview', 'wave']) {
    const kb = statSync(join(offlineDir, name + '.html')).size / 1024;
    line(`${name}.html, one file:`, `${kb.toFixed(0)} KB`, '', `aim at most 200 KB: ${kb <= 200 ? 'met' : 'not met'}`);
  }

  const browser = await launchBrowser();
  const [served, offline, floor] = await inTurns(
    [server.url + 'infoview.html', pathToFileURL(join(offlineDir, 'infoview.html')).href, floors.url + 'first-picture.html'],
    (url) => firstPictureMs(browser, url),
    Math.max(5, rounds),
  );
  const ratio = (a, b) => `${(a / b).toFixed(2)}x`;
  line('load to first picture, served:', `${served.toFixed(0)} ms`, `${floor.toFixed(0)} ms`, `${ratio(served, floor)} (aim at most 2x)`);
  line('load to first picture, one file:', `${offline.toFixed(0)} ms`, `${floor.toFixed(0)} ms`, `${ratio(offline, floor)} (aim at most 2x)`);

  // A link a minute in: infoview's intro and a viewer, wave's credits.
  const links = [['infoview', 'keys=@48000%20enter&at=60000'], ['wave', 'at=60000']];
  const replays = await inTurns(
    links.map(([name, query]) => `${server.url}${name}.html?${query}`),
    (url) => replayMs(browser, url),
    Math.max(5, rounds),
  );
  await browser.close();
  for (const [k, [name]] of links.entries())
    line(`load to a link's 60 s, ${name}:`, `${replays[k].toFixed(0)} ms`, '', `${(60000 / replays[k]).toFixed(0)}x real time`);

  const [wave, waveFloor] = await inTurns([server.url + 'wave.html', floors.url + 'wave.html'], (url) => cpuShare(url, 3000, 6000));
  line('wave, animating (% of a core):', `${wave.toFixed(1)} %`, `${waveFloor.toFixed(1)} %`, `${ratio(wave, waveFloor)} (aim at most 1.3x)`);

  // infoview at its menu: its intro run ten times faster to get there; the
  // waiting that follows is the same at any speed.
  const [menu, still] = await inTurns([server.url + 'infoview.html?speed=10', floors.url + 'first-picture.html'], (url) =>
    cpuShare(url, 8000, 6000),
  );
  line('infoview at its menu (% of a core):', `${menu.toFixed(1)} %`, `${still.toFixed(1)} %`, 'aim at most 1 % of a core');
} finally {
  await server.close();
  await floors.close();
}
