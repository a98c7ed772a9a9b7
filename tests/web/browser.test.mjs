// Both programs in a real browser: Debian's Chromium, driven by
// playwright-core, loads the pages of build/web/ from a server on 127.0.0.1
// (and the one-file form from file://), with key scripts, a speed and shot
// moments in the address, types keys through real keyboard events, and
// checks what the pages hand over against the headless host of the native
// build (build/default) at the same moments.
//
// The page's shots are PNGs encoded by the browser, the headless host's by
// libpng: they are compared as decoded pixels, which must be equal exactly.
//
// Screenshots of each page at a desktop and a phone size go to
// build/web-test/ for a person to look at.
//
//   scripts/dev/web && (cd tests/web && npm ci && node --test)
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser, nativeDir, offlineDir, root, serve, webDir } from './harness.mjs';
import { decodePng } from './png.mjs';

const speed = 10;
const lookDir = join(root, 'build/web-test');
let server, browser;

before(async () => {
  for (const file of [join(webDir, 'infoview.html'), join(offlineDir, 'infoview.html')])
    assert.ok(existsSync(file), `${file} missing: run scripts/dev/web first`);
  for (const program of ['infoview', 'wave'])
    assert.ok(existsSync(join(nativeDir, program, program)), `the native ${program} is not built`);
  server = await serve(webDir);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// ---- The headless host's view of a run ----

// Runs the native program headless; returns its shots by moment as PNG bytes.
function headlessShots(program, keys, moments) {
  const dir = mkdtempSync(join(tmpdir(), 'zel-web-'));
  try {
    const args = ['--host=headless', `--keys=${keys}`, ...moments.map((m) => `--shot=${m}:${dir}/${m}.png`)];
    spawnSync(join(nativeDir, program, program), args, { stdio: 'ignore' });
    return Object.fromEntries(moments.map((m) => [m, readFileSync(join(dir, `${m}.png`))]));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- Pages ----

// Opens `url`; `errors` collects the console's errors and uncaught exceptions.
async function open(url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  return { page, errors, close: () => context.close() };
}

function address(program, params) {
  const query = new URLSearchParams();
  for (const [key, value] of params) query.append(key, value);
  return `${program}.html?${query}`;
}

// The file the page was handed under `name`, once it has it.
async function pageFile(page, name, timeout = 90000) {
  await page.waitForFunction((n) => n in window.zel.files, name, { timeout });
  const base64 = await page.evaluate(async (n) => {
    const bytes = await window.zel.files[n];
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }, name);
  return Buffer.from(base64, 'base64');
}

async function exitCode(page, timeout = 90000) {
  await page.waitForFunction(() => window.zel.exitCode !== null, null, { timeout });
  return page.evaluate(() => window.zel.exitCode);
}

async function shownPicture(page) {
  const base64 = await page.evaluate(async () => {
    const bytes = await window.zel.picture();
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  });
  return decodePng(Buffer.from(base64, 'base64'));
}

function assertSamePicture(actualPng, expectedPng, what) {
  const a = decodePng(actualPng), e = decodePng(expectedPng);
  assert.deepEqual([a.width, a.height], [e.width, e.height], `${what}: size`);
  const at = a.rgb.findIndex((v, i) => v !== e.rgb[i]);
  if (at >= 0) {
    const p = Math.floor(at / 3);
    assert.fail(`${what}: first differing pixel at (${p % a.width}, ${Math.floor(p / a.width)})`);
  }
}

// The rows (top, bottom) where two pictures of one size differ; null if none.
function differingRows(a, b) {
  let top = -1, bottom = -1;
  const stride = a.width * 3;
  for (let y = 0; y < a.height; y++) {
    if (a.rgb.subarray(y * stride, (y + 1) * stride).equals(b.rgb.subarray(y * stride, (y + 1) * stride)))
      continue;
    if (top < 0) top = y;
    bottom = y;
  }
  return top < 0 ? null : [top, bottom];
}

// The browser's own screenshot of the picture's stage shows `picture` in the
// 4:3 rectangle the page reports, black around it.
async function assertCanvasShows(page, picture) {
  const layout = await page.evaluate(() => window.zel.layout);
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  assert.equal(dpr, 1, 'the test reads canvas pixels one to one');
  assert.ok(Math.abs(layout.w / layout.h - 4 / 3) < 0.01, `4:3, not ${layout.w}x${layout.h}`);
  assert.ok(layout.w === layout.stageWidth || layout.h === layout.stageHeight, 'fills one side');
  // The stage from its first whole pixel on, as the page lays it out.
  const box = await page.locator('#stage').boundingBox();
  const clip = { x: Math.ceil(box.x), y: Math.ceil(box.y), width: layout.stageWidth, height: layout.stageHeight };
  const shot = decodePng(await page.screenshot({ clip }));
  const at = (img, x, y) => img.rgb.subarray((y * img.width + x) * 3, (y * img.width + x) * 3 + 3);
  // Outside the rectangle: black bars.
  for (const [x, y] of [[layout.x - 2, layout.y + 5], [layout.x + layout.w + 1, layout.h - 5]]) {
    if (x >= 0 && x < shot.width) assert.deepEqual([...at(shot, x, y)], [0, 0, 0], `bar at ${x},${y}`);
  }
  // Inside: each screen pixel is a mix of the picture's pixels around the
  // point it maps to (nearest pixels, then a smooth scale), so each colour
  // channel lies between their least and greatest.
  let matched = 0, total = 0;
  for (let y = layout.y; y < layout.y + layout.h; y += 3) {
    for (let x = layout.x; x < layout.x + layout.w; x += 3) {
      const px = Math.floor(((x - layout.x + 0.5) * picture.width) / layout.w);
      const py = Math.floor(((y - layout.y + 0.5) * picture.height) / layout.h);
      const got = at(shot, x, y);
      const low = [255, 255, 255], high = [0, 0, 0];
      for (let ny = Math.max(0, py - 1); ny <= Math.min(picture.height - 1, py + 1); ny++) {
        for (let nx = Math.max(0, px - 1); nx <= Math.min(picture.width - 1, px + 1); nx++) {
          at(picture, nx, ny).forEach((v, i) => {
            low[i] = Math.min(low[i], v);
            high[i] = Math.max(high[i], v);
          });
        }
      }
      total++;
      if (got.every((v, i) => v >= low[i] - 4 && v <= high[i] + 4)) matched++;
    }
  }
  assert.ok(matched / total > 0.99, `the canvas shows the picture (${matched} of ${total} samples)`);
}

// ---- The runs ----

describe('in the browser', { concurrency: true }, () => {
  test('infoview: the menu, a viewer scrolled and the last screen as headless; keys typed for real', async () => {
    const script = '+48000 enter down*3';
    const want = headlessShots('infoview', `${script} +4000 esc esc enter`, [47800, 51000, 'end']);
    const { page, errors, close } = await open(
      server.url +
        address('infoview', [['speed', speed], ['keys', script], ['shot', 47800], ['shot', 51000], ['shot', 'end']]),
    );
    assertSamePicture(await pageFile(page, 'infoview-47800.png'), want[47800], 'the menu');
    assertSamePicture(await pageFile(page, 'infoview-51000.png'), want[51000], 'the newsletter scrolled');
    // The script is used up: the user closes the viewer and quits.
    await page.locator('#screen').click();
    for (const key of ['Escape', 'Escape', 'Enter']) await page.keyboard.press(key);
    assert.equal(await exitCode(page), 0);
    const end = await pageFile(page, 'infoview-end.png');
    assertSamePicture(end, want.end, 'the screen infoview left');
    // Shown now: that screen and DOS's prompt after it, in at most two rows.
    await page.waitForFunction(() => window.zel.frames > 0);
    await page.waitForTimeout(200);
    const shown = await shownPicture(page);
    const rows = differingRows(shown, decodePng(end));
    assert.ok(rows && rows[1] - rows[0] < 32, `the prompt in at most two text rows: ${rows}`);
    await assertCanvasShows(page, shown);
    assert.deepEqual(errors, []);
    await close();
  });

  test('wave: mid-scroll and the exit screen as headless, and again after Run again', async () => {
    const script = '+25000 space';
    const want = headlessShots('wave', script, [20000, 'end']);
    const { page, errors, close } = await open(
      server.url + address('wave', [['speed', speed], ['keys', script], ['shot', 20000], ['shot', 'end']]),
    );
    assertSamePicture(await pageFile(page, 'wave-20000.png'), want[20000], 'wave mid-scroll');
    assert.equal(await exitCode(page), 0);
    assertSamePicture(await pageFile(page, 'wave-end.png'), want.end, "wave's exit screen");
    // Run again: a new run from power-on, the same to the last screen.
    await page.locator('#again').click();
    await page.waitForFunction(() => window.zel.exitCode === null);
    assert.equal(await exitCode(page), 0);
    assertSamePicture(await pageFile(page, 'wave-end.png'), want.end, "wave's exit screen, run again");
    assert.deepEqual(errors, []);
    await close();
  });

  test('the one-file form runs from file:// and shows the menu', async () => {
    const want = headlessShots('infoview', '', [47800]);
    const url = pathToFileURL(join(offlineDir, 'infoview.html')) + `?speed=${speed}&shot=47800`;
    const { page, errors, close } = await open(url);
    assertSamePicture(await pageFile(page, 'infoview-47800.png'), want[47800], 'the menu, offline');
    assert.deepEqual(errors, []);
    await close();
  });

  test('a hidden tab stops emulated time and goes on from there; sound after the first click', async () => {
    const { page, errors, close } = await open(server.url + address('infoview', [['shot', 3000]]));
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { get: () => h, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    const loaded = Date.now();
    await page.waitForTimeout(500);
    await setHidden(true);
    await page.waitForTimeout(2000);
    await setHidden(false);
    await pageFile(page, 'infoview-3000.png');
    assert.ok(Date.now() - loaded >= 4900, 'the 3 s shot came 2 s later, as long as the tab was hidden');
    assert.equal(await page.evaluate(() => window.zel.soundChunks), 0, 'no sound before a gesture');
    await page.locator('#stage').click();
    await page.waitForFunction(() => window.zel.soundChunks > 2);
    assert.deepEqual(errors, []);
    await close();
  });

  test('a bad key word is refused on the page as on the command line', async () => {
    const cli = spawnSync(join(nativeDir, 'infoview/infoview'), ['--keys=+100 bogus'], { encoding: 'utf8' });
    const { page, close } = await open(server.url + address('infoview', [['keys', '+100 bogus']]));
    assert.equal(await exitCode(page), 2);
    assert.equal(cli.status, 2);
    const messages = await page.evaluate(() => window.zel.messages);
    assert.deepEqual(messages, cli.stderr.trimEnd().split('\n'));
    assert.ok(await page.getByText(messages[0]).isVisible());
    await close();
  });

  test('each page at a desktop and a phone size, the key row on touch screens only', async () => {
    mkdirSync(lookDir, { recursive: true });
    const sizes = {
      desktop: { viewport: { width: 1280, height: 800 } },
      phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    };
    const pages = [
      ['index', '', null],
      ['infoview', address('infoview', [['speed', speed], ['shot', 47800]]), 'infoview-47800.png'],
      ['wave', address('wave', [['speed', speed], ['shot', 20000]]), 'wave-20000.png'],
    ];
    const looks = Object.entries(sizes).flatMap(([size, options]) => pages.map((p) => [size, options, ...p]));
    await Promise.all(
      looks.map(async ([size, options, name, url, moment]) => {
        const { page, errors, close } = await open(server.url + url, options);
        if (moment) {
          await pageFile(page, moment);
          await page.waitForTimeout(300);
          const keyRow = await page.locator('#keyrow').isVisible();
          assert.equal(keyRow, size === 'phone', `${name} at ${size}: key row`);
          // Nothing covers the picture: the controls lie outside the stage.
          const boxes = await page.evaluate(() =>
            ['#stage', 'header', '#keyrow', 'footer'].map((s) => document.querySelector(s).getBoundingClientRect().toJSON()),
          );
          const [stage, ...others] = boxes;
          for (const box of others) {
            if (box.height === 0) continue; // hidden
            const overlap = box.y < stage.y + stage.height - 0.5 && box.y + box.height > stage.y + 0.5;
            assert.ok(!overlap, `${name} at ${size}: ${JSON.stringify(box)} overlaps the picture`);
          }
        }
        writeFileSync(join(lookDir, `${name}-${size}.png`), await page.screenshot());
        if (name === 'infoview' && size === 'phone') {
          // A tap on the key row's Right moves the menu's highlight.
          const before = await shownPicture(page);
          await page.locator('#keyrow [data-code=ArrowRight]').tap();
          await page.waitForTimeout(1000);
          assert.ok(differingRows(before, await shownPicture(page)), 'the menu answered the tap');
        }
        assert.deepEqual(errors, [], `${name} at ${size}`);
        await close();
      }),
    );
  });
});
