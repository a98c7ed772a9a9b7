// The pages in Debian's Chromium, driven by playwright-core: the checks every
// engine passes (checks.mjs), and what only Chromium's tools can look at: the
// picture on the canvas at 4:3 and sharp, the pages at a desktop and a phone
// size, a hidden tab, the first sound, the clipboard (the text, a link), the
// screen's files as downloads, a framed page, and axe-core's accessibility
// rules with the accessibility tree.
//
// Screenshots of each page at a desktop and a phone size go to
// build/web-test/ for a person to look at.
//
//   scripts/dev/web && (cd tests/web && npm ci && node --test chromium.test.mjs)
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { assertSamePicture, engineChecks, exactMs, shownPicture, differingRows, speed, txtRows, zelPng } from './checks.mjs';
import { address, headless, launchBrowser, offlineDir, root, serve, webDir } from './harness.mjs';
import { decodePng } from './png.mjs';

engineChecks('chromium');

const lookDir = join(root, 'build/web-test');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// A page of another site (localhost) around infoview (127.0.0.1): a frame of
// another origin has fullscreen only where its <iframe> allows it.
const framed = (src, allow) =>
  `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>A page around infoview</title></head><body>
<iframe src="${src}infoview.html?speed=${speed}" title="infoview" width="800" height="600"${allow ? ' allow="fullscreen"' : ''}></iframe>
</body></html>`;
const pages = {};
let server, browser;

before(async () => {
  server = await serve(webDir, { pages });
  pages['framed.html'] = framed(server.url, false);
  pages['framed-fullscreen.html'] = framed(server.url, true);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Opens `url`; `errors` collects the console's errors and uncaught exceptions.
async function open(url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  return { page, context, errors, close: () => context.close() };
}

async function waitForFile(page, name) {
  await page.waitForFunction((n) => n in window.zel.files, name, { timeout: 90000 });
}

// axe-core's rules on the page as it is now: no violation.
async function assertAccessible(page, what) {
  await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document)).violations.map((v) => `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
  );
  assert.deepEqual(violations, [], `${what}: axe-core`);
}

// The names of the accessibility tree's nodes, as Chromium gives them to a screen reader.
async function accessibleNames(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored && n.name && n.name.value).map((n) => n.name.value);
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

describe('in chromium only', { concurrency: true }, () => {
  test('the picture on the canvas: 4:3, filling one side, sharp, black bars', async () => {
    const { page, errors, close } = await open(server.url + address('infoview', [['speed', speed], ['shot', 47800]]));
    await waitForFile(page, 'infoview-47800.png');
    await page.waitForTimeout(300);
    await assertCanvasShows(page, await shownPicture(wrap(page)));
    assert.deepEqual(errors, []);
    await close();
  });

  test('axe-core finds nothing at the menu, in a viewer and in wave; the menu\'s rows in the accessibility tree', async () => {
    const menuTxt = headless('infoview', ['--shot=47800:menu.txt']).files['menu.txt'];
    // Each screen held by the player at its moment, so that it stands still
    // while axe-core looks, however long that takes.
    const held = async (query) => {
      const opened = await open(server.url + 'infoview.html?' + query + '&paused');
      await opened.page.waitForFunction(() => window.zel.player && window.zel.player.held !== null, null, { timeout: 60000 });
      return opened;
    };
    const menu = await held('at=47800');
    await menu.page.waitForFunction((t) => window.zel.textShown === t, menuTxt.toString('utf8'));
    await assertAccessible(menu.page, 'the menu');
    const names = await accessibleNames(menu.page);
    for (const row of txtRows(menuTxt).filter((r) => /Newsletter|zel_96_info/.test(r)))
      assert.ok(names.includes(row), `the accessibility tree has the menu's row ${JSON.stringify(row)}`);
    assert.deepEqual(menu.errors, []);
    await menu.close();
    const viewer = await held('keys=%2B47000%20enter&at=48500');
    await assertAccessible(viewer.page, 'a viewer');
    assert.deepEqual(viewer.errors, []);
    await viewer.close();
    const wave = await open(server.url + 'wave.html');
    await wave.page.waitForFunction(() => window.zel.frames > 10);
    await assertAccessible(wave.page, 'wave');
    assert.deepEqual(wave.errors, []);
    await wave.close();
  });

  test("the player's controls: named, reached by Tab from the picture, axe-core finds nothing while paused", async () => {
    const { page, errors, close } = await open(server.url + 'wave.html?at=5000&paused');
    await page.waitForFunction(() => window.zel.player && window.zel.player.held !== null, null, { timeout: 30000 });
    await assertAccessible(page, 'wave paused');
    const names = await accessibleNames(page);
    for (const name of ['Resume', 'Step back', 'Step forward', 'Moment', 'Paused at 5.000 s'])
      assert.ok(names.includes(name), `the accessibility tree names ${name}`);
    assert.equal(await page.locator('#moment').getAttribute('aria-valuetext'), '5.000 s');
    // Tab from the picture comes round to each of them.
    await page.locator('#screen').focus();
    const reached = new Set();
    for (let i = 0; i < 30; i++) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['pause', 'step-back', 'step-forward', 'moment']) assert.ok(reached.has(id), `Tab reaches #${id}`);
    assert.deepEqual(errors, []);
    await close();
  });

  // Keys of the address that waited for the program come at its looks for a
  // key: the link says at which (look:N), so that its replay types them there.
  test("a link made after Ctrl-Break right after a key the menu read, or after keys a viewer took in one moment, shows the sender's screen", async () => {
    for (const { keys, ends } of [
      { keys: '+46000 right ctrl-break', ends: true },
      { keys: '+46000 enter down*30', ends: false },
    ]) {
      const sender = await open(server.url + address('infoview', [['speed', speed], ['keys', keys]]));
      const typed = ends ? 2 : 31;
      await sender.page.waitForFunction((n) => window.zel.typed.length === n, typed, { timeout: 60000 });
      if (ends) await sender.page.waitForFunction(() => window.zel.exitCode === 255, null, { timeout: 30000 });
      else await sender.page.waitForTimeout(500); // the viewer's last redraw
      await sender.page.locator('#link').click();
      await sender.page.waitForFunction(() => window.zel.link && window.zel.link.address);
      const link = await sender.page.evaluate(() => window.zel.link.address);
      assert.match(link, /keys=\.[^&]*[A-Za-z0-9]=1\b/, `${keys}: the link says at which look a key came`);
      const sentText = await sender.page.evaluate(() => window.zel.text);
      if (ends) assert.match(sentText, /Member Inpho\^C/, 'Ctrl-Break where the menu stood when it looked for a key');

      const receiver = await open(link);
      await receiver.page.waitForFunction(() => window.zel.replayed, null, { timeout: 30000 });
      if (ends) {
        await receiver.page.waitForFunction(() => window.zel.exitCode !== null, null, { timeout: 30000 });
        assert.equal(await receiver.page.evaluate(() => window.zel.exitCode), 255);
      } else {
        assertSamePicture(await zelPng(receiver.page, 'replayed.picture'), await zelPng(sender.page, 'link.picture'), `${keys}: the picture at the link's moment`);
      }
      assert.equal(await receiver.page.evaluate(() => window.zel.text), sentText, `${keys}: the screen's text`);
      assert.deepEqual(sender.errors, []);
      assert.deepEqual(receiver.errors, []);
      await receiver.close();
      await sender.close();
    }
  });

  test('a run too long for a link: the page says so and saves the trace, which Open a trace and --keys=@FILE replay', async () => {
    // 2,000 keys 0.1 to 2 s apart: about 12 KB as a link.
    const words = [];
    let us = 47000000;
    for (let i = 0; i < 2000; i++) {
      us += 100000 + ((i * 7919) % 1900) * 1000 + (i % 997);
      words.push(`@${us / 1000} ${i % 2 ? 'right' : 'left'}`);
    }
    const at = Math.ceil(us / 1000) + 500;
    const file = pathToFileURL(join(offlineDir, 'infoview.html')).href;
    const sender = await open(file + '?' + address('infoview', [['keys', words.join(' ')], ['at', at]]).split('?')[1]);
    await sender.page.waitForFunction(() => window.zel.replayed, null, { timeout: 60000 });
    await sender.page.locator('#link').click();
    await sender.page.waitForFunction(() => window.zel.link);
    assert.equal(await sender.page.evaluate(() => window.zel.link.address), null, 'no link');
    assert.ok(await sender.page.locator('#longrun').isVisible(), 'the page says why');
    assert.match(await sender.page.locator('#longrun-text').textContent(), /more than a link can carry \(8,000\)/);
    assert.equal(await sender.page.locator('#linkline').isVisible(), false);
    const [download] = await Promise.all([sender.page.waitForEvent('download'), sender.page.locator('#longrun-save').click()]);
    const trace = readFileSync(await download.path());
    const { moment, name } = await sender.page.evaluate(() => window.zel.savedTrace);
    assert.match(download.suggestedFilename(), /^infoview-\d{4}\.jsonl$/);
    assert.match(trace.toString().trimEnd().split('\n').pop(), new RegExp(`^\\{"t": ${exactMs(moment)}, "ev": "moment"\\}$`));
    const sent = decodePng(await sender.page.evaluate(async () => [...(await window.zel.picture())]).then((b) => Buffer.from(b)));
    // The command line replays the file: the .bin of the moment as the page's.
    await sender.page.locator('[data-ending=".bin"]').click();
    const saved = await sender.page.waitForFunction(() => window.zel.saved.length === 1 && window.zel.saved[0]).then((h) => h.jsonValue());
    const dir = mkdtempSync(join(tmpdir(), 'zel-trace-'));
    try {
      writeFileSync(join(dir, name), trace);
      const cli = headless('infoview', [`--keys=@${join(dir, name)}`, `--shot=${exactMs(saved.moment)}:at.bin`]);
      const bin = await sender.page.evaluate(async (n) => [...(await window.zel.files[n])], saved.name);
      assert.ok(cli.files['at.bin'] && cli.files['at.bin'].equals(Buffer.from(bin)), `the command line's replay of the trace: ${cli.stderr.slice(0, 200)}`);
      // Open a trace, in a fresh page: the run replayed to the trace's moment, the same picture.
      const receiver = await open(server.url + 'infoview.html');
      await receiver.page.waitForFunction(() => window.zel.frames > 0);
      await receiver.page.locator('#trace-file').setInputFiles(join(dir, name));
      await receiver.page.waitForFunction(() => window.zel.replayed, null, { timeout: 60000 });
      assert.equal(await receiver.page.evaluate(() => window.zel.replayed.moment), moment);
      const got = decodePng(await receiver.page.evaluate(async () => [...(await window.zel.replayed.picture)]).then((b) => Buffer.from(b)));
      assert.ok(!differingRows(got, sent), 'the picture at the trace\'s moment');
      assert.deepEqual(receiver.errors, []);
      await receiver.close();
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    assert.deepEqual(sender.errors, []);
    await sender.close();
  });

  test('a framed page: fullscreen where the frame allows it, said why not where it does not', async () => {
    for (const [name, allowed] of [['framed.html', false], ['framed-fullscreen.html', true]]) {
      const { page, errors, close } = await open(server.url.replace('127.0.0.1', 'localhost') + name);
      const frame = page.frameLocator('iframe');
      await page.frames()[1].waitForFunction(() => window.zel && window.zel.frames > 0);
      assert.equal(await frame.locator('#fullscreen').isVisible(), allowed, `${name}: the Fullscreen button`);
      assert.equal(await frame.locator('#fullscreen-off').isVisible(), !allowed, `${name}: why there is none`);
      if (!allowed) assert.match(await frame.locator('#fullscreen-off').textContent(), /allow="fullscreen"/);
      assert.deepEqual(errors, [], name);
      await close();
    }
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
    await waitForFile(page, 'infoview-3000.png');
    assert.ok(Date.now() - loaded >= 4900, 'the 3 s shot came 2 s later, as long as the tab was hidden');
    assert.equal(await page.evaluate(() => window.zel.soundChunks), 0, 'no sound before a gesture');
    await page.locator('#stage').click();
    await page.waitForFunction(() => window.zel.soundChunks > 2);
    assert.deepEqual(errors, []);
    await close();
  });

  test('each page at a desktop and a phone size, the key row on touch screens only', async () => {
    mkdirSync(lookDir, { recursive: true });
    const sizes = {
      desktop: { viewport: { width: 1280, height: 800 } },
      phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      sideways: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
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
          await waitForFile(page, moment);
          await page.waitForTimeout(300);
          const keyRow = await page.locator('#keyrow').isVisible();
          assert.equal(keyRow, size !== 'desktop', `${name} at ${size}: key row`);
          // The picture in CSS pixels: upright as wide as the phone, sideways as tall.
          const { w, h } = await page.evaluate(() => ({ w: window.zel.layout.w / devicePixelRatio, h: window.zel.layout.h / devicePixelRatio }));
          const key = await page.locator('#keyrow button').first().boundingBox();
          if (size === 'phone') {
            // 389x292 as before, to within the rounding of the 4:3 fit (a pixel).
            assert.ok(Math.abs(w - 389) <= 1 && Math.abs(h - 292) <= 1, `${name} upright: the picture ${w}x${h}`);
            assert.deepEqual([Math.round(key.width), Math.round(key.height)], [53, 48], `${name} upright: a touch key`);
          }
          if (size === 'sideways') {
            assert.ok(h >= 390 / 2, `${name} sideways: the picture ${w}x${h} takes at least half the height`);
            assert.ok(key.height >= 44, `${name} sideways: a touch key ${key.width}x${key.height}`);
            console.log(`# ${name} on a phone held sideways: the picture ${w}x${h} CSS pixels`);
          }
          // Nothing covers the picture: the controls lie outside the stage.
          const boxes = await page.evaluate(() =>
            ['#stage', 'header', '#keyrow', 'footer'].map((s) => document.querySelector(s).getBoundingClientRect().toJSON()),
          );
          const [stage, ...others] = boxes;
          for (const box of others) {
            if (box.height === 0) continue; // hidden
            const overlap =
              box.y < stage.y + stage.height - 0.5 && box.y + box.height > stage.y + 0.5 &&
              box.x < stage.x + stage.width - 0.5 && box.x + box.width > stage.x + 0.5;
            assert.ok(!overlap, `${name} at ${size}: ${JSON.stringify(box)} overlaps the picture`);
          }
        }
        writeFileSync(join(lookDir, `${name}-${size}.png`), await page.screenshot());
        if (name === 'infoview' && size === 'phone') {
          // A tap on the key row's Right moves the menu's highlight.
          const before = await shownPicture(wrap(page));
          await page.locator('#keyrow [data-code=ArrowRight]').tap();
          await page.waitForTimeout(1000);
          assert.ok(differingRows(before, await shownPicture(wrap(page))), 'the menu answered the tap');
        }
        assert.deepEqual(errors, [], `${name} at ${size}`);
        await close();
      }),
    );
  });
});

// The few calls that checks.mjs's helpers make of a page.
const wrap = (page) => ({ evaluate: (fn, arg) => page.evaluate(fn, arg) });

// The clipboard is the browser's, shared by its pages: the one test that reads
// it runs after the others, which copy links into it too.
describe('in chromium only, the clipboard', () => {
  test('Copy text and Copy link put the 25 rows and the link in the clipboard; .txt, .bin and .xb are downloads of the files the program wrote', async () => {
    const { page, context, errors, close } = await open(
      server.url + address('infoview', [['speed', speed], ['keys', '+48000 right'], ['shot', '47800:menu.txt']]),
    );
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await waitForFile(page, 'menu.txt');
    // Paused, so that the menu's marker stands still between the copy and the look at the text.
    await page.locator('#pause').click();
    await page.waitForFunction(() => window.zel.player && window.zel.player.held !== null);
    await page.locator('#copy').click();
    await page.waitForFunction(() => /clipboard/.test(document.getElementById('status').textContent));
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, await page.evaluate(() => window.zel.text));
    assert.equal(copied.split('\n').length, 26, '25 rows, each ended');
    await page.locator('#pause').click(); // Resume

    await page.waitForFunction(() => window.zel.typed.length === 1, null, { timeout: 60000 });
    await page.locator('#link').click();
    await page.waitForFunction(() => /link to this moment is in the clipboard/.test(document.getElementById('status').textContent));
    const link = await page.evaluate(() => window.zel.link.address);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    assert.equal(await page.locator('#linktext').inputValue(), link);
    // 48,000 ms is skt1c microseconds in base 36.
    assert.match(link, /\/infoview\.html\?keys=\.skt1cR&at=\d+(\.\d+)?$/, 'the key the script typed, at its moment');

    for (const ending of ['.txt', '.bin', '.xb']) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator(`[data-ending="${ending}"]`).click()]);
      const name = download.suggestedFilename();
      assert.match(name, new RegExp(`^infoview-\\d{4}\\${ending}$`));
      const handed = await page.evaluate(async (n) => [...(await window.zel.files[n])], name);
      assert.ok(readFileSync(await download.path()).equals(Buffer.from(handed)), `${name}: the download is the program's file`);
    }
    assert.deepEqual(errors, []);
    await close();
  });
});
