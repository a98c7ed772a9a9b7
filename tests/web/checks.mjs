// The checks that every engine passes (engines.mjs): shots equal the headless
// host's, the screen's text beside the picture equals the .txt shot, real
// keys reach the program and Tab leaves it, wave animates and ends, a link to
// a moment shows the sender's picture in a fresh page and goes on live, the
// screen saved as .txt, .bin and .xb equals the headless host's shots, the
// README's addresses work as typed from file://, bad arguments are refused as
// on the command line, and no page has a console error. Served pages come
// from a server on 127.0.0.1, one-file pages from file://.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchEngine, pageErrors } from './engines.mjs';
import { address, headless, nativeDir, offlineDir, pageArgs, readmeAddresses, serve, webDir } from './harness.mjs';
import { decodePng } from './png.mjs';

export const speed = 10;
// How long a page's main thread may wait for the processor on a machine
// busy with other work: a test's bound on a time taken in the page has it
// added, and the bound alone is printed as a figure.
const kBusyMachineMs = 1000;

// ---- What a page holds ----

// The bytes of the file the page was handed under `name`, once it has it.
export async function pageFile(page, name, timeout = 90000) {
  await page.waitFor((n) => window.zel && n in window.zel.files, name, timeout, `the page's ${name}`);
  const base64 = await page.evaluate(async (n) => {
    const bytes = await window.zel.files[n];
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }, name);
  return Buffer.from(base64, 'base64');
}

// The PNG bytes of a picture the page keeps (a Promise of them) at `path` in window.zel.
export async function zelPng(page, path) {
  const base64 = await page.evaluate(async (p) => {
    const bytes = await p.split('.').reduce((o, k) => o[k], window.zel);
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }, path);
  return Buffer.from(base64, 'base64');
}

// What the page's canvas holds now, as PNG bytes.
export async function canvasPng(page) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

// Microseconds as the key script writes milliseconds: 46000.25.
export const exactMs = (us) => (us / 1000).toFixed(3).replace(/\.?0+$/, '');

// The card's refresh grid: refresh k starts at floor(k 14368000 / 1007) µs.
export const refreshStart = (k) => Math.floor((Math.max(0, k) * 14368000) / 1007);
export const refreshAt = (t) => Math.floor(((t + 1) * 1007 - 1) / 14368000);

// The moment the page's player holds at, once it holds at `want` (any when
// undefined); µs.
// A hold that does not come says what the page showed meanwhile.
export const heldAt = async (page, want, what) => {
  try {
    const [at] = await page.waitFor(
      (w) => window.zel.player && window.zel.player.held !== null && (w === null || window.zel.player.held === w) && [window.zel.player.held],
      want === undefined ? null : want,
      60000,
      what,
    );
    return at;
  } catch (e) {
    const state = await page.evaluate(() => ({
      hidden: document.hidden,
      pause: document.getElementById('pause').textContent,
      status: document.getElementById('status').textContent,
      moment: document.getElementById('moment').value,
      player: window.zel.player,
    }));
    throw new Error(`${e.message}; the page: ${JSON.stringify(state)}`);
  }
};

// The whole millisecond of a --shot that shows the refresh starting at `us`
// (a refresh lasts 14 ms).
export const shotMs = (us) => Math.ceil(us / 1000);

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export async function exitCode(page, timeout = 90000) {
  await page.waitFor(() => window.zel && window.zel.exitCode !== null, null, timeout, 'the exit code');
  return page.evaluate(() => window.zel.exitCode);
}

// The picture shown now, decoded.
export async function shownPicture(page) {
  const base64 = await page.evaluate(async () => {
    const bytes = await window.zel.picture();
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  });
  return decodePng(Buffer.from(base64, 'base64'));
}

export function assertSamePicture(actualPng, expectedPng, what) {
  const a = decodePng(actualPng), e = decodePng(expectedPng);
  assert.deepEqual([a.width, a.height], [e.width, e.height], `${what}: size`);
  const at = a.rgb.findIndex((v, i) => v !== e.rgb[i]);
  if (at >= 0) {
    const p = Math.floor(at / 3);
    assert.fail(`${what}: first differing pixel at (${p % a.width}, ${Math.floor(p / a.width)})`);
  }
}

// A file of the page against the headless host's: PNGs as pixels, the rest as bytes.
export function assertSameFile(actual, expected, name) {
  if (name.endsWith('.png')) assertSamePicture(actual, expected, name);
  else assert.ok(actual.equals(expected), `${name}: the bytes differ`);
}

// The rows (top, bottom) where two pictures of one size differ; null if none.
export function differingRows(a, b) {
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

// The rows of the screen's text beside the picture, as the page shows them.
export const shownRows = (page) =>
  page.evaluate(() => [...document.querySelectorAll('#rows > div')].map((row) => row.textContent));

// The rows of a .txt shot as the page shows them: trailing spaces dropped.
export const txtRows = (txt) => txt.toString('utf8').replace(/\n$/, '').split('\n').map((row) => row.trimEnd());

// ---- The checks ----

export function engineChecks(engineName) {
  let engine, server;

  before(async () => {
    for (const file of [join(webDir, 'infoview.html'), join(offlineDir, 'infoview.html')])
      assert.ok(existsSync(file), `${file} missing: run scripts/dev/web first`);
    for (const program of ['infoview', 'wave'])
      assert.ok(existsSync(join(nativeDir, program, program)), `the native ${program} is not built`);
    engine = await launchEngine(engineName);
    server = await serve(webDir, { inject: engine.inject });
  });

  after(async () => {
    await engine?.close();
    await server?.close();
  });

  const open = (url, options) => engine.open(url, options);

  describe(`in ${engineName}`, { concurrency: true }, () => {
    test('infoview: the menu, a viewer scrolled and the last screen as headless; keys typed for real', async () => {
      const script = '+48000 enter down*3';
      const shots = [['shot', 47800], ['shot', 51000], ['shot', 'end']];
      const want = headless('infoview', pageArgs('infoview', `keys=${script} +4000 esc esc enter&` + shots.map((s) => s.join('=')).join('&'))).files;
      const page = await open(server.url + address('infoview', [['speed', speed], ['keys', script], ...shots]));
      assertSamePicture(await pageFile(page, 'infoview-47800.png'), want['infoview-47800.png'], 'the menu');
      assertSamePicture(await pageFile(page, 'infoview-51000.png'), want['infoview-51000.png'], 'the newsletter scrolled');
      // The script is used up: the user closes the viewer and quits.
      await page.click('#screen');
      for (const key of ['Escape', 'Escape', 'Enter']) await page.press(key);
      assert.equal(await exitCode(page), 0);
      const end = await pageFile(page, 'infoview-end.png');
      assertSamePicture(end, want['infoview-end.png'], 'the screen infoview left');
      // Shown now: that screen and DOS's prompt after it, in at most two rows.
      await page.waitFor(() => window.zel.frames > 0);
      await new Promise((done) => setTimeout(done, 300));
      const rows = differingRows(await shownPicture(page), decodePng(end));
      assert.ok(rows && rows[1] - rows[0] < 32, `the prompt in at most two text rows: ${rows}`);
      // The prompt's cursor blinks, the text stays: the rows beside the picture are not touched.
      const touched = await page.evaluate(
        () =>
          new Promise((done) => {
            let count = 0;
            const watch = new MutationObserver((changes) => (count += changes.length));
            watch.observe(document.getElementById('rows'), { subtree: true, childList: true, characterData: true });
            setTimeout(() => done(count), 1500);
          }),
      );
      assert.equal(touched, 0, 'the rows were touched while only the cursor blinked');
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });

    test("infoview's menu: the screen's text beside the picture is the .txt shot's, row by row", async () => {
      const want = headless('infoview', ['--shot=47800:menu.txt']).files['menu.txt'];
      const page = await open(server.url + address('infoview', [['speed', speed], ['shot', '47800:menu.txt']]));
      assert.ok((await pageFile(page, 'menu.txt')).equals(want), 'the page\'s .txt shot');
      const rows = txtRows(want);
      await page.waitFor((r) => JSON.stringify([...document.querySelectorAll('#rows > div')].map((d) => d.textContent)) === r, JSON.stringify(rows), 5000, 'the menu\'s rows');
      const live = await page.evaluate(() => document.getElementById('rows').getAttribute('aria-live'));
      assert.equal(live, 'polite');
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });

    test('wave: mid-scroll and the exit screen as headless, and again after Run again', async () => {
      const script = '+25000 space';
      const want = headless('wave', [`--keys=${script}`, '--shot=20000:wave-20000.png', '--shot=end:wave-end.png']).files;
      const page = await open(server.url + address('wave', [['speed', speed], ['keys', script], ['shot', 20000], ['shot', 'end']]));
      assertSamePicture(await pageFile(page, 'wave-20000.png'), want['wave-20000.png'], 'wave mid-scroll');
      assert.equal(await exitCode(page), 0);
      assertSamePicture(await pageFile(page, 'wave-end.png'), want['wave-end.png'], "wave's exit screen");
      // Run again: a new run from power-on, the same to the last screen.
      await page.click('#again');
      await page.waitFor(() => window.zel.exitCode === null);
      assert.equal(await exitCode(page), 0);
      assertSamePicture(await pageFile(page, 'wave-end.png'), want['wave-end.png'], "wave's exit screen, run again");
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });

    test('wave animates; Tab and Shift+Tab leave the picture and type nothing; a key typed for real ends it', async () => {
      const page = await open(server.url + 'wave.html');
      await page.waitFor(() => window.zel.frames > 0 && window.zel.textShown === '', null, 30000, '256 colours');
      const rows = await shownRows(page);
      assert.equal(rows.length, 1, "one row of text in the 256-colour mode");
      assert.match(rows[0], /^wave's credits in 256 colours/);
      // No text page to save, and the page says why.
      const textFiles = () =>
        page.evaluate(() => [document.getElementById('text-files-off').hidden, ...[...document.querySelectorAll('.save button')].map((b) => b.disabled)]);
      assert.deepEqual(await textFiles(), [false, true, true, true], 'the text forms are off in 256 colours, the reason shown');
      // It animates: new pictures come (how many a second is the figures'
      // business: scripts/figures/web-figures, not a test's on a busy machine).
      const frames = await page.evaluate(() => window.zel.frames);
      const before = await shownPicture(page);
      await page.waitFor((n) => window.zel.frames > n + 20, frames, 30000, 'wave draws 20 more frames');
      assert.ok(differingRows(before, await shownPicture(page)), 'the picture moved');
      // Tab goes on past the picture, Shift+Tab back to the button before it; wave goes on.
      await page.click('#screen');
      await page.press('Tab');
      assert.notEqual(await page.evaluate(() => document.activeElement && document.activeElement.id), 'screen');
      await page.click('#screen');
      await page.press('Shift+Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'copy');
      await new Promise((done) => setTimeout(done, 300));
      assert.equal(await page.evaluate(() => window.zel.exitCode), null, 'Tab ended wave');
      // Any key ends it, fading out to its exit screen and its text.
      await page.click('#screen');
      await page.press('Space');
      assert.equal(await exitCode(page, 30000), 0);
      await page.waitFor(() => document.querySelectorAll('#rows > div').length === 25, null, 5000, 'the exit screen\'s rows');
      assert.deepEqual(await textFiles(), [true, false, false, false], 'the text forms at the exit screen');
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });

    test('a link to a moment: keys typed, Copy link, the link opened afresh (one file and served) shows the same picture and goes on live; the screen as .txt, .bin, .xb as headless', async () => {
      const sender = await open(pathToFileURL(join(offlineDir, 'infoview.html')).href + '?speed=' + speed);
      // A key during the intro, then a viewer opened from the menu and scrolled.
      await sender.waitFor(() => window.zel && window.zel.frames > 0, null, 30000, 'a picture');
      await sender.click('#screen');
      await sleep(500);
      await sender.press('Space');
      await sender.waitFor(() => /Newsletter/.test(window.zel.text), null, 60000, 'the menu');
      for (const key of ['ArrowRight', 'Enter', 'ArrowDown', 'ArrowDown']) {
        await sender.press(key);
        await sleep(150);
      }
      await sleep(500);
      // The canvas before the link's line below it takes room: laid out as the receiver's.
      const sentCanvas = await canvasPng(sender); // a viewer that stands still
      await sender.click('#link');
      const link = await sender.waitFor(() => window.zel.link && window.zel.link.address, null, 10000, 'the link');
      assert.equal(await sender.evaluate(() => document.getElementById('linktext').value), link, 'the link is shown');
      const { moment } = await sender.evaluate(() => window.zel.link);
      const typed = await sender.evaluate(() => window.zel.typed);
      assert.equal(typed.length, 5, `the keys typed: ${typed}`);
      const sent = await zelPng(sender, 'link.picture');
      for (const ending of ['.txt', '.bin', '.xb']) await sender.click(`[data-ending="${ending}"]`);
      const saved = await sender.waitFor(() => window.zel.saved.length === 3 && window.zel.saved, null, 10000, 'the saved files');

      // The headless program with the link's keys, its shots at the moments of the page's.
      const query = new URL(link).search.slice(1);
      assert.match(query, /^keys=\.[0-9a-z]+S\.[0-9a-z]+/, 'the link holds the keys at their moments, packed');
      const shots = saved.map((s) => `shot=${exactMs(s.moment)}:${s.name}`);
      const want = headless('infoview', pageArgs('infoview', [query, ...shots].join('&'))).files;
      for (const { name } of saved) assert.ok((await pageFile(sender, name)).equals(want[name]), `${name}: the bytes differ from headless`);

      // The link, opened from the one file and served: the same picture at its moment, then live.
      for (const url of [link, server.url + 'infoview.html?' + query]) {
        const receiver = await open(url);
        await receiver.waitFor(() => window.zel && window.zel.replayed, null, 30000, `${url}: the link's moment`);
        assert.equal(await receiver.evaluate(() => window.zel.replayed.moment), moment);
        assertSamePicture(await zelPng(receiver, 'replayed.picture'), sent, `${url}: the picture at the link's moment`);
        await sleep(300);
        assertSamePicture(await canvasPng(receiver), sentCanvas, `${url}: the canvas`);
        assert.equal(await receiver.evaluate(() => document.getElementById('replay').hidden), true, 'the progress line is gone');
        await receiver.click('#screen');
        for (const key of ['Escape', 'Escape', 'Enter']) await receiver.press(key);
        assert.equal(await exitCode(receiver, 30000), 0, `${url}: live keys after the link's moment`);
        assert.deepEqual(await pageErrors(receiver), [], url);
        await receiver.close();
      }
      assert.deepEqual(await pageErrors(sender), []);
      await sender.close();
    });

    test('the focus goes back to the picture after Copy text and Copy link, the clipboard granted, refused or missing; keys still reach wave', async () => {
      const page = await open(server.url + 'wave.html');
      await page.waitFor(() => window.zel && window.zel.frames > 0, null, 30000, 'a picture');
      await page.click('#screen');
      // The copy granted, refused (a permission not given), or no clipboard API at all (plain http).
      const setClipboard = (how) => {
        const writeText = how === 'granted' ? () => Promise.resolve() : () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
        Object.defineProperty(navigator, 'clipboard', { configurable: true, value: how === 'missing' ? undefined : { writeText } });
        return true;
      };
      for (const how of ['granted', 'refused', 'missing']) {
        await page.evaluate(setClipboard, how);
        for (const button of ['#copy', '#link']) {
          const copies = await page.evaluate(() => window.zel.copies);
          await page.click(button);
          await page.waitFor((n) => window.zel.copies > n, copies, 10000, `${button} copied (${how})`);
          await sleep(100);
          const focused = await page.evaluate(() => (document.activeElement ? document.activeElement.id || document.activeElement.tagName : null));
          assert.equal(focused, 'screen', `the focus after ${button}, the clipboard ${how}`);
        }
      }
      await page.press('Space');
      assert.equal(await exitCode(page, 30000), 0, 'Space ended wave');
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });

    test('links of any length: 1,000 keys typed at a person\'s pace make a link of a few KB; 100,000 keys in a link replay', async () => {
      // 1,000 arrow keys at infoview's menu, 0.1 to 2 s apart at any microsecond.
      let seed = 7;
      const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
      const names = ['right', 'left', 'down', 'up'];
      const words = [];
      let us = 47000000;
      for (let i = 0; i < 1000; i++) {
        us += 100000 + Math.floor(random() * 1900000);
        words.push(`@${exactMs(us)} ${names[Math.floor(random() * 4)]}`);
      }
      const at = exactMs(us + 1000);
      // From the disk: an address of 20 KB is more than servers take (Node's 16 KB).
      const query = address('infoview', [['keys', words.join(' ')], ['at', at]]).split('?')[1];
      const sender = await open(pathToFileURL(join(offlineDir, 'infoview.html')).href + '?' + query);
      await sender.waitFor(() => window.zel && window.zel.replayed, null, 60000, 'the moment');
      await sender.click('#link');
      const link = await sender.waitFor(() => window.zel.link && window.zel.link.address, null, 10000, 'the link');
      const keys = decodeURIComponent(new URL(link).searchParams.get('keys'));
      assert.ok(new URL(link).search.startsWith(`?keys=${keys}&at=`), 'the keys as they are in the address');
      assert.ok(link.length < 8000, `a 1,000-key link of ${link.length} characters`);
      console.log(`# ${engineName}: a link of 1,000 keys typed 0.1 to 2 s apart: ${link.length} characters`);
      const sent = await zelPng(sender, 'link.picture');
      // The command line takes the link's keys as they are: the same picture there.
      await sender.click('[data-ending=".bin"]');
      const [saved] = await sender.waitFor(() => window.zel.saved.length === 1 && window.zel.saved, null, 10000, 'the .bin');
      const cli = headless('infoview', [`--keys=${keys}`, `--shot=${exactMs(saved.moment)}:at.bin`]);
      assert.ok(cli.files['at.bin'], `the command line's run: ${cli.stderr.slice(0, 300)}`);
      assert.ok((await pageFile(sender, saved.name)).equals(cli.files['at.bin']), "the headless run of the link's keys: the .bin differs");
      const receiver = await open(link);
      await receiver.waitFor(() => window.zel && window.zel.replayed, null, 60000, "the link's moment");
      assertSamePicture(await zelPng(receiver, 'replayed.picture'), sent, 'the picture at the link\'s moment');
      assert.deepEqual(await pageErrors(sender), []);
      assert.deepEqual(await pageErrors(receiver), []);
      await sender.close();
      await receiver.close();

      // 100,000 keys, 20 ms apart, unfolded (600 KB, from the disk): replayed to the moment.
      let packed = '.' + (47020000).toString(36) + 'R';
      for (let i = 1; i < 100000; i++) packed += '.fenR';
      const last = (47020000 + 99999 * parseInt('fen', 36)) / 1000;
      const started = Date.now();
      const long = await open(pathToFileURL(join(offlineDir, 'infoview.html')).href + `?keys=${packed}&at=${Math.ceil(last) + 100}`);
      await long.waitFor(() => window.zel && (window.zel.replayed || window.zel.exitCode !== null), null, 120000, 'the long link');
      const { replayed, messages } = await long.evaluate(() => ({ replayed: !!window.zel.replayed, messages: window.zel.messages }));
      assert.deepEqual(messages, [], 'no message');
      assert.ok(replayed, 'replayed to its moment');
      // The keyboard's buffer drops what infoview does not read in time, as the PC's.
      assert.equal(await long.evaluate(() => window.zel.replayed.moment), (Math.ceil(last) + 100) * 1000);
      console.log(`# ${engineName}: a link of 100,000 keys (${packed.length} characters) replayed in ${Date.now() - started} ms`);
      assert.deepEqual(await pageErrors(long), []);
      await long.close();
    });

    test("the README's addresses as typed, from file://", async () => {
      const addresses = readmeAddresses();
      assert.ok(addresses.some((a) => a.query.includes('+')), 'the README shows an address with a key script');
      for (const { program, query } of addresses) {
        const what = `${program}.html?${query}`;
        const want = headless(program, pageArgs(program, query)).files;
        const page = await open(pathToFileURL(join(offlineDir, program + '.html')).href + (query ? '?' + query : ''));
        await page.waitFor(() => window.zel && window.zel.frames > 0, null, 30000, `${what}: a picture`);
        for (const [name, bytes] of Object.entries(want)) assertSameFile(await pageFile(page, name), bytes, `${what}: ${name}`);
        assert.deepEqual(await page.evaluate(() => window.zel.messages), [], what);
        assert.deepEqual(await pageErrors(page), [], what);
        await page.close();
      }
    });

    test("refused as on the command line: a bad key word, a link's keys out of order, a path for a shot, two shots for one file", async () => {
      const dir = mkdtempSync(join(tmpdir(), 'zel-web-'));
      const cli = (args) => spawnSync(join(nativeDir, 'infoview/infoview'), ['--host=headless', ...args], { cwd: dir, encoding: 'utf8' });
      try {
        const cases = [
          // [query, the command line's arguments, the same message as the command line's]
          [[['keys', '+100 bogus']], ['--keys=+100 bogus'], true],
          // A link whose keys go back in time.
          [[['keys', '@5000 a @4000 b'], ['at', 6000]], ['--keys=@5000 a @4000 b'], true],
          [[['shot', '100:x.png'], ['shot', '200:./x.png']], ['--shot=100:x.png', '--shot=200:./x.png'], true],
          // On the disk the folder is missing; the page has no folders: the reasons differ.
          [[['shot', '100:/a/b/x.png']], ['--shot=100:/a/b/x.png'], false],
        ];
        for (const [params, args, sameMessage] of cases) {
          const want = cli(args);
          const page = await open(server.url + address('infoview', params));
          assert.equal(await exitCode(page, 20000), want.status, args.join(' '));
          const messages = await page.evaluate(() => window.zel.messages);
          const lines = want.stderr.trimEnd().split('\n');
          // The same reason in the page's words: no --help to try, no option names.
          assert.equal(messages.length, lines.length, args.join(' '));
          for (const m of messages) assert.doesNotMatch(m, /--/, m);
          if (lines.at(-1).startsWith('Try ')) assert.match(messages.at(-1), /^infoview: the address takes keys=SCRIPT, speed=N, shot=/);
          if (sameMessage) assert.equal(messages[0], lines[0].replace(/--(keys|shot)\b/g, '$1'));
          else assert.equal(messages[0].split(': ').slice(0, 2).join(': '), lines[0].split(': ').slice(0, 2).join(': '));
          const shown = await page.evaluate(() => document.getElementById('messages').textContent);
          assert.ok(shown.includes(messages[0]), 'the message is on the page');
          assert.deepEqual(await pageErrors(page), []);
          await page.close();
        }
        // An address the page cannot read, a link's moment that is none: a message on the page, no run.
        for (const [query, why] of [
          ['keys=%zz', /cannot be read/],
          ['at=5s', /bad moment 'at=5s' in the address/],
          ['at=4294967296', /bad moment 'at=4294967296' in the address: at most 4294967295 ms/],
          ['keys=@4294967296 enter', /bad moment '@4294967296' in the key script: at most 4294967295 ms/],
          ['keys=@run.jsonl', /a page reads no key files, and keys=@run.jsonl names one/],
        ]) {
          const page = await open(server.url + 'infoview.html?' + query);
          assert.equal(await exitCode(page, 20000), 2, query);
          assert.match(await page.evaluate(() => document.getElementById('messages').textContent), why);
          await page.close();
        }
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });
  });

  // Timed from each key, and the player held and stepped on the wall clock:
  // alone, not beside the other pages of the engine.
  describe(`in ${engineName}, alone`, () => {
    test('the player: Pause holds the picture; a step forward, two back, a second back and Home show the headless shots of their moments', async () => {
      const page = await open(server.url + 'wave.html');
      await page.waitFor(() => window.zel && window.zel.frames > 0 && window.zel.typed && document.getElementById('moment').value > 3000, null, 30000, 'three seconds of wave');
      // Held down as a person might, while the controls are shown anew
      // (several times a second): the click still counts.
      await page.click('#pause', 600);
      const paused = await heldAt(page, undefined, 'paused');
      assert.equal(await page.evaluate(() => document.getElementById('pause').textContent), 'Resume');
      assert.match(await page.evaluate(() => document.getElementById('status').textContent), /^Paused at \d+\.\d{3} s$/);
      // The held picture once drawn: the page draws at its next animation
      // frame, which comes late on a busy machine.
      let first = await canvasPng(page);
      for (const until = Date.now() + 10000; Date.now() < until; ) {
        await sleep(200);
        const again = await canvasPng(page);
        if (again.equals(first)) break;
        first = again;
      }
      await sleep(1000);
      assertSamePicture(await canvasPng(page), first, 'the canvas 1 s after the pause');
      assert.equal(await page.evaluate(() => window.zel.player.held), paused, 'still held');

      const k = refreshAt(paused);
      const steps = [
        ['#step-forward', refreshStart(k + 1)],
        ['#step-back', refreshStart(k)],
        ['#step-back', refreshStart(k - 1)],
        ['ArrowLeft', refreshStart(refreshAt(refreshStart(k - 1) - 1e6))],
        ['Home', 0],
      ];
      const shown = [];
      for (const [how, moment] of steps) {
        if (how.startsWith('#')) await page.click(how);
        else await page.press(how);
        await heldAt(page, moment, `${how} to ${moment} µs`);
        shown.push(await shownPicture(page));
      }
      const want = headless('wave', steps.map(([, m], i) => `--shot=${shotMs(m)}:${i}.png`)).files;
      steps.forEach(([how, moment], i) => {
        const e = decodePng(want[`${i}.png`]);
        assert.deepEqual(differingRows(shown[i], e), null, `${how}: the picture at ${exactMs(moment)} ms`);
      });
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });

    test('the player: going on after a seek back drops the later keys; a paused link opens held at its moment', async () => {
      const page = await open(server.url + address('infoview', [['speed', speed], ['keys', '+46000 right +1500 right']]));
      await page.waitFor(() => window.zel && window.zel.typed.length === 2 && window.zel.player === null && document.getElementById('moment').value > 48000, null, 60000, 'both keys');
      await page.click('#pause');
      await heldAt(page, undefined, 'paused');
      const marks = await page.evaluate(() => window.zel.marks.map((m) => m.kind));
      assert.ok(marks.includes('tone-on') && marks.includes('key-read'), `marks: ${marks}`);
      // The slider, back to between the two keys.
      const to = refreshStart(refreshAt(47000e3));
      await page.evaluate(() => {
        const slider = document.getElementById('moment');
        slider.value = '47000';
        slider.dispatchEvent(new Event('change'));
      });
      await heldAt(page, to, 'the slider to 47 s');
      const wantAt = headless('infoview', ['--keys=@46000 right', `--shot=${shotMs(to)}:at.png`]).files;
      assert.deepEqual(differingRows(await shownPicture(page), decodePng(wantAt['at.png'])), null, 'the picture at 47 s');
      await page.click('#pause'); // "Resume"
      await page.waitFor(() => window.zel.player.held === null, null, 10000, 'live again');
      await sleep(500);
      await page.click('#link');
      const live = await page.waitFor(() => window.zel.link && window.zel.link.address, null, 10000, 'a link');
      const liveQuery = new URL(live).search.slice(1);
      // The packed word of @46000 right alone (46,000,000 us in base 36, R).
      assert.match(liveQuery, /^keys=\.rdxtsR&at=[\d.]+$/, 'the later key is gone');
      const liveMoment = await page.evaluate(() => window.zel.link.moment);
      const wantLive = headless('infoview', ['--keys=@46000 right', `--shot=${shotMs(refreshStart(refreshAt(liveMoment)))}:live.png`]).files;
      assertSamePicture(await zelPng(page, 'link.picture'), wantLive['live.png'], 'going on without the later key');

      // Paused again, a link: opened, it holds at its moment.
      await page.click('#pause');
      const moment = await heldAt(page, undefined, 'paused again');
      await page.evaluate(() => (window.zel.link = null));
      await page.click('#link');
      const link = await page.waitFor(() => window.zel.link && window.zel.link.address, null, 10000, 'the paused link');
      assert.ok(link.endsWith('&at=' + exactMs(moment) + '&paused'), link);
      const sent = await zelPng(page, 'link.picture');
      const receiver = await open(link);
      await heldAt(receiver, moment, "the link's moment");
      assertSamePicture(await zelPng(receiver, 'replayed.picture'), sent, "the picture at the paused link's moment");
      const canvas = await canvasPng(receiver);
      await sleep(1000);
      assertSamePicture(await canvasPng(receiver), canvas, 'held 1 s later');
      assert.match(await receiver.evaluate(() => document.getElementById('moment-shown').textContent), /^Paused at /);
      for (const p of [page, receiver]) {
        assert.deepEqual(await pageErrors(p), []);
        await p.close();
      }
    });

    test('the player: how long seeks take (58 s in, and 57 s back)', async (t) => {
      for (const program of ['infoview', 'wave']) {
        const page = await open(server.url + `${program}.html?at=1000&paused`);
        await heldAt(page, undefined, `${program} held at 1 s`);
        const times = {};
        for (const [what, ms] of [['to 58 s', 58000], ['57 s back, to 1 s', 1000]]) {
          const target = refreshStart(refreshAt(ms * 1000));
          await page.evaluate((v) => {
            const slider = document.getElementById('moment');
            slider.max = String(Math.max(Number(slider.max), v));
            slider.value = String(v);
            slider.dispatchEvent(new Event('change'));
          }, ms);
          await heldAt(page, target, `${program} ${what}`);
          times[what] = Math.round(await page.evaluate(() => window.zel.player.lastSeek.ms));
        }
        t.diagnostic(`${engineName} ${program}: ${JSON.stringify(times)} ms`);
        assert.deepEqual(await pageErrors(page), []);
        await page.close();
      }
    });

    test('Smooth: over 10 s of wave every refresh of the card is shown once, in a frame of its own', async (t) => {
      const page = await open(server.url + 'wave.html');
      await page.waitFor(() => window.zel && window.zel.frames > 0, null, 30000, 'a picture');
      await page.click('#smooth');
      const start = Date.now();
      const refreshes = 701; // 10 s of the card's 70.086 Hz
      const count = await page.waitFor((n) => window.zel.smooth.refreshes >= n && { ...window.zel.smooth }, refreshes, 60000, '701 refreshes');
      const wallS = (Date.now() - start) / 1000;
      t.diagnostic(`${engineName}: ${JSON.stringify(count)} in ${wallS.toFixed(1)} s`);
      assert.equal(count.skipped, 0, 'no refresh left out');
      assert.equal(count.repeated, 0, 'no refresh shown twice');
      await page.click('#smooth');
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });

    test("infoview: after each key, with no further input, the page shows the key's picture and text, timed against the program's time for it, a refresh and 100 ms", async () => {
      // Screen N after the first N keys, and the emulated ms at which the
      // program then waits (untimed keys each come as the program next waits).
      const keys = [['Enter', 'enter'], ['ArrowDown', 'down'], ['ArrowDown', 'down'], ['ArrowDown', 'down'], ['Escape', 'esc'], ['ArrowRight', 'right'], ['Enter', 'enter']];
      const screens = [];
      for (let n = 0; n <= keys.length; n++) {
        const script = keys.slice(0, n).map(([, word]) => word).join(' ');
        const run = headless('infoview', [...(script ? [`--keys=${script}`] : []), '--shot=end:look.png', '--shot=end:look.txt']);
        const waits = /\(at ([\d.]+) ms\)/.exec(run.stderr);
        assert.ok(waits, run.stderr);
        screens.push({ rgb: decodePng(run.files['look.png']).rgb, rows: JSON.stringify(txtRows(run.files['look.txt'])), waitMs: Number(waits[1]) });
      }
      const shows = async (n) => (await shownPicture(page)).rgb.equals(screens[n].rgb);
      // Live at speed 1 from a link's moment at the menu.
      const page = await open(server.url + address('infoview', [['at', Math.ceil(screens[0].waitMs) + 100]]));
      await page.waitFor(() => window.zel && window.zel.replayed, null, 30000, "the link's moment");
      await page.click('#screen');
      // When the last key went down and the rows last changed, on the page's clock.
      await page.evaluate(() => {
        window.look = { keyMs: null, rowsMs: -Infinity };
        document.addEventListener('keydown', () => (window.look.keyMs = performance.now()), true);
        const watch = new MutationObserver(() => (window.look.rowsMs = performance.now()));
        watch.observe(document.getElementById('rows'), { subtree: true, childList: true, characterData: true });
      });
      for (let end = Date.now() + 10000; !(await shows(0)); ) assert.ok(Date.now() < end, 'the menu');
      const took = [];
      for (const [i, [key, word]] of keys.entries()) {
        const n = i + 1, what = `${word} (key ${n})`;
        const allowMs = screens[n].waitMs - screens[i].waitMs + 14.268 + 100;
        // The page gives screen readers new rows at most every 300 ms: they
        // may come that much later, and the user pauses that long.
        const rowsAllowMs = allowMs + 300;
        await page.waitFor(() => performance.now() - window.look.rowsMs > 300, null, 5000, 'a pause');
        await page.press(key);
        for (let end = Date.now() + 3000; !(await shows(n)); )
          assert.ok(Date.now() < end, `${what}: its picture is not shown 3 s after it, with no further input`);
        await page.waitFor((rows) => JSON.stringify([...document.querySelectorAll('#rows > div')].map((d) => d.textContent)) === rows, screens[n].rows, 3000, `${what}: its rows`);
        // Drawn at the next animation frame: then the last picture's moment is this one's.
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const { keyMs, rowsMs, pictureMs } = await page.evaluate(() => ({ ...window.look, pictureMs: window.zel.pictureMs }));
        const [pictureAfter, rowsAfter] = [pictureMs - keyMs, rowsMs - keyMs].map(Math.round);
        took.push(`${word} ${pictureAfter}/${rowsAfter} ms${pictureAfter <= allowMs && rowsAfter <= rowsAllowMs ? '' : ' (late)'}`);
        // The times are the page's: on a busy machine its main thread waits
        // for the processor too. The bound is a figure, printed below; the
        // test fails on a picture later than it by more than a busy
        // machine's wait (the page that showed a key's picture only at the
        // next input never showed it at all).
        assert.ok(pictureAfter <= allowMs + kBusyMachineMs, `${what}: the picture shown ${pictureAfter} ms after it, more than ${allowMs} ms and a busy machine's ${kBusyMachineMs}`);
        assert.ok(rowsAfter <= rowsAllowMs + kBusyMachineMs, `${what}: the rows shown ${rowsAfter} ms after it, more than ${rowsAllowMs} ms and a busy machine's ${kBusyMachineMs}`);
      }
      console.log(`${engineName}: each key's picture/rows after it (late: after the program's time, a refresh and 100 ms): ${took.join(', ')}`);
      assert.deepEqual(await pageErrors(page), []);
      await page.close();
    });
  });
}
