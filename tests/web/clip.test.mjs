// Clips made in the page ("Record"), read back with Debian's ffmpeg: in
// Chromium, infoview's first 10 seconds as WebM, MP4 and GIF, each as long
// as the page says to within 20 ms, their frames at three moments the
// headless host's shots (the videos at 40 dB or more, the GIF pixel for
// pixel); keys typed while recording replayed in the clip; the one-file page
// recording from file://, and saying why not where clip.js is not beside it.
// In Firefox ESR a WebM; in WebKitGTK, which has no video encoder the page
// can use, the page says so and makes the GIF.
//
//   scripts/dev/web && (cd tests/web && npm ci && node --test clip.test.mjs)
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchEngine, pageErrors } from './engines.mjs';
import { address, headless, offlineDir, serve, webDir } from './harness.mjs';
import { decodeFrame, decodeSound, fileDuration, frameAt, loudTimes, nearestPicture, psnr, videoTimes, windowPicture } from './media.mjs';
import { decodePng } from './png.mjs';

const kMinPsnrDb = 40;
const kDurationSlackS = 0.02;
const work = mkdtempSync(join(tmpdir(), 'zel-clip-'));
after(() => process.env.ZEL_KEEP || rmSync(work, { recursive: true, force: true }));

// ---- The page's clip ----

// Record pressed now, and again once the page's shot at `untilMs` is in.
async function record(page, untilMs) {
  await page.click('#record');
  await page.waitFor(() => document.getElementById('record').getAttribute('aria-pressed') === 'true');
  await page.waitFor((n) => window.zel && n in window.zel.files, `infoview-${untilMs}.png`, 90000, `the shot at ${untilMs} ms`);
  await page.click('#record');
}

// The clip's nth file once made: {made, file} (made as the page tells it,
// the file written in the test's folder).
async function clipFile(page, n, timeout = 180000) {
  const made = await page.waitFor((i) => window.zel.clip && window.zel.clip.made[i], n, timeout, `clip file ${n}`);
  const file = join(work, `${n}-${made.name}`);
  writeFileSync(file, await pageBytes(page, (name) => window.zel.clip.files[name], made.name));
  return { made, file };
}

// Bytes the page holds (a Promise of a Uint8Array in the page), as a Buffer.
async function pageBytes(page, fn, arg) {
  const base64 = await page.evaluate(
    async ([source, a]) => {
      const bytes = await (0, eval)(source)(a);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
    [String(fn), arg],
  );
  return Buffer.from(base64, 'base64');
}

// ---- The reference ----

// Moments in infoview's first seconds, one at or after each of `targets`
// (ms) and before `lastMs`, at which the screen has stood for 20 ms at least
// (whichever refresh a frame there is of, it shows that screen) and differs
// from the screen 150 ms before or after: a frame of another moment shows
// another picture. Each with its shot and that other picture.
function moments(fromMs, targets, lastMs) {
  const step = 10;
  const times = [];
  for (let t = fromMs; t <= lastMs; t += step) times.push(t);
  const shots = headless('infoview', [`--keys=@${lastMs + 100} stop`, ...times.map((t) => `--shot=${t}:s${t}.png`)]).files;
  const at = (t) => shots[`s${t}.png`];
  return targets.map((target) => {
    const t = times.find((u) => {
      if (u < target || u + 150 > lastMs || u - 150 < fromMs) return false;
      const same = at(u - 20).equals(at(u)) && at(u - 10).equals(at(u));
      return same && (!at(u - 150).equals(at(u)) || !at(u + 150).equals(at(u)));
    });
    assert.ok(t, `a moment after ${target} ms where the screen has just changed`);
    const other = !at(t - 150).equals(at(t)) ? at(t - 150) : at(t + 150);
    return { ms: t, shot: decodePng(at(t)), other: decodePng(other) };
  });
}

// The video's frame at each moment against its shot: `kMinPsnrDb` or more,
// and clearly nearer it than the other moment's picture.
function assertFramesAt(t, { made, file }, picks, what) {
  const { starts } = videoTimes(file);
  for (const { ms, shot, other } of picks) {
    const frame = decodeFrame(file, frameAt(starts, (ms * 1000 - made.startUs) / 1e6), 1440, 1080);
    const right = psnr(frame, windowPicture(shot, 1440, 1080));
    const wrong = psnr(frame, windowPicture(other, 1440, 1080));
    t.diagnostic(`${what} at ${ms} ms: ${right.toFixed(1)} dB against the shot, ${wrong.toFixed(1)} dB against another moment's`);
    assert.ok(right >= kMinPsnrDb, `${what} at ${ms} ms: ${right.toFixed(1)} dB against the shot`);
    assert.ok(right > wrong + 3, `${what} at ${ms} ms: ${right.toFixed(1)} dB, another moment's ${wrong.toFixed(1)} dB`);
  }
}

// ---- Chromium ----

describe('clips in chromium', { concurrency: true }, () => {
  let engine, server;
  before(async () => {
    engine = await launchEngine('chromium');
    server = await serve(webDir);
  });
  after(async () => {
    await engine?.close();
    await server?.close();
  });

  test("infoview's first 10 s as WebM, MP4 and GIF: their lengths, and their frames the headless shots", async (t) => {
    const page = await engine.open(server.url + address('infoview', [['shot', 10300]]));
    await page.waitFor(() => window.zel && window.zel.frames > 0);
    await record(page, 10300);
    const webm = await clipFile(page, 0);
    t.diagnostic(`made: ${JSON.stringify(webm.made)}`);
    const clip = await page.evaluate(() => window.zel.clip);
    assert.equal(webm.made.format, 'webm', 'WebM first');
    assert.ok(clip.from < 1e6 && clip.to >= 10.3e6, `from the start to 10 s and more: ${clip.from} to ${clip.to} µs`);
    // The clip runs from the first refresh start at or after Record's moment
    // to the first at or after the second's: within a refresh of their span.
    assert.ok(Math.abs(webm.made.durationUs - (clip.to - clip.from)) < 14300, `${webm.made.durationUs} µs`);
    assert.ok(webm.made.startUs >= clip.from && webm.made.startUs - clip.from < 14300);
    const picks = moments(Math.ceil(webm.made.startUs / 10000) * 10 + 200, [3000, 5500, 8000], 9800);

    const checkVideo = (clipped, what) => {
      const { made, file } = clipped;
      const { starts, end } = videoTimes(file);
      const length = made.durationUs / 1e6;
      if (Math.abs(end - length) > kDurationSlackS) {
        // Which frames lie past the clip, and where the file's times jump.
        const late = starts.filter((s) => s > length + kDurationSlackS);
        const jumps = starts.slice(1).map((s, i) => [starts[i], s]).filter(([a, b]) => b - a > 0.05);
        t.diagnostic(`${what}: ${starts.length} frames, ${late.length} after ${length} s (from ${late[0]} s); gaps over 50 ms: ${JSON.stringify(jumps.slice(0, 8))}`);
      }
      assert.ok(Math.abs(end - length) <= kDurationSlackS, `${what}: the video lasts ${end} s, not ${length}`);
      assert.ok(Math.abs(fileDuration(file) - length) <= kDurationSlackS, `${what}: the file lasts ${fileDuration(file)} s, not ${length}`);
      // Every refresh is a frame: 70.086 a second.
      assert.ok(Math.abs(starts.length - length * 70.086) <= 1, `${what}: ${starts.length} frames in ${length} s`);
      assertFramesAt(t, clipped, picks, what);
    };
    checkVideo(webm, 'the WebM');

    await page.click('#clip button[data-format=mp4]');
    const mp4 = await clipFile(page, 1);
    t.diagnostic(`made: ${JSON.stringify(mp4.made)}`);
    assert.equal(mp4.made.durationUs, webm.made.durationUs, 'the same clip');
    checkVideo(mp4, 'the MP4');

    await page.click('#clip button[data-format=gif]');
    const gif = await clipFile(page, 2);
    t.diagnostic(`made: ${JSON.stringify(gif.made)}`);
    const { starts, end } = videoTimes(gif.file);
    assert.ok(Math.abs(end - gif.made.durationUs / 1e6) <= kDurationSlackS, `the GIF lasts ${end} s`);
    for (const { ms, shot } of picks) {
      const frame = decodeFrame(gif.file, frameAt(starts, (ms * 1000 - gif.made.startUs) / 1e6), 640, 480);
      assert.ok(frame.rgb.equals(nearestPicture(shot, 640, 480).rgb), `the GIF at ${ms} ms: not the shot's pixels`);
    }
    assert.match(await page.evaluate(() => document.getElementById('clip').textContent), /infoview-\d+\.gif: \d+\.\d s of the run/);
    assert.deepEqual(await pageErrors(page), []);
    await page.close();
  });

  test("the speaker in the clip where the headless run's sound has it: infoview's beep at 17 s", async (t) => {
    const page = await engine.open(server.url + address('infoview', [['speed', 10], ['shot', 18500]]));
    await page.waitFor(() => window.zel && window.zel.frames > 0);
    await record(page, 18500);
    const { made, file } = await clipFile(page, 0);
    const wav = join(work, 'beep.wav');
    writeFileSync(wav, headless('infoview', ['--keys=@19000 stop', '--audio=beep.wav']).files['beep.wav']);
    const want = loudTimes(decodeSound(wav)).filter((t) => t * 1e6 >= made.startUs && t * 1e6 < made.startUs + made.durationUs);
    const got = loudTimes(decodeSound(file)).map((t) => t + made.startUs / 1e6);
    assert.ok(want.length > 0, "the headless run beeps within the clip");
    t.diagnostic(`the beep: ${got[0]} to ${got.at(-1)} s (${got.length} ms), headless ${want[0]} to ${want.at(-1)} s (${want.length} ms)`);
    // Opus's lossy sound: within a few milliseconds of its place, nowhere else.
    assert.ok(Math.abs(got[0] - want[0]) < 0.004 && Math.abs(got.at(-1) - want.at(-1)) < 0.004, `the beep at ${got[0]}-${got.at(-1)} s, not ${want[0]}-${want.at(-1)} s`);
    assert.deepEqual(await pageErrors(page), []);
    await page.close();
  });

  test('keys typed while recording are in the clip, Shift+F12 stops it; the one-file page records from file://, alone it says why not', async () => {
    // The one-file page in a folder with clip.js, at the menu.
    const dir = mkdtempSync(join(work, 'offline-'));
    copyFileSync(join(offlineDir, 'infoview.html'), join(dir, 'infoview.html'));
    copyFileSync(join(offlineDir, 'clip.js'), join(dir, 'clip.js'));
    const url = pathToFileURL(join(dir, 'infoview.html')).href + '?' + address('infoview', [['speed', 10], ['shot', 47800]]).split('?')[1];
    const page = await engine.open(url);
    await page.waitFor((n) => window.zel && n in window.zel.files, 'infoview-47800.png');
    await page.click('#screen');
    await page.click('#record');
    await page.waitFor(() => document.getElementById('record').getAttribute('aria-pressed') === 'true');
    for (const key of ['ArrowRight', 'Enter']) {
      await page.press(key);
      await new Promise((done) => setTimeout(done, 300));
    }
    await new Promise((done) => setTimeout(done, 500));
    await page.press('Shift+F12'); // the window's recording key stops it too
    const webm = await clipFile(page, 0);
    const keys = await page.evaluate(() => window.zel.clip.keys);
    assert.equal(keys.length, 2, `the two keys typed: ${keys}`);
    assert.ok(Math.abs(videoTimes(webm.file).end - webm.made.durationUs / 1e6) <= kDurationSlackS, 'the WebM as long as the clip');
    // The GIF, pixel for pixel: its first frame the menu, its last the
    // screen the page shows now (the viewer, standing still).
    await page.click('#clip button[data-format=gif]');
    const gif = await clipFile(page, 1);
    const { starts } = videoTimes(gif.file);
    const menu = decodePng(await pageBytes(page, (name) => window.zel.files[name], 'infoview-47800.png'));
    const shown = decodePng(await pageBytes(page, () => window.zel.picture()));
    assert.ok(decodeFrame(gif.file, 0, 640, 480).rgb.equals(nearestPicture(menu, 640, 480).rgb), 'the first frame: the menu');
    const last = decodeFrame(gif.file, starts.length - 1, 640, 480);
    assert.ok(last.rgb.equals(nearestPicture(shown, 640, 480).rgb), 'the last frame: the screen shown, after the keys');
    assert.ok(!last.rgb.equals(nearestPicture(menu, 640, 480).rgb), 'the keys changed the screen');
    assert.deepEqual(await pageErrors(page), []);
    await page.close();

    // Alone in its folder: no clip.js, and the page says so.
    const alone = mkdtempSync(join(work, 'alone-'));
    copyFileSync(join(offlineDir, 'infoview.html'), join(alone, 'infoview.html'));
    const lonely = await engine.open(pathToFileURL(join(alone, 'infoview.html')).href);
    await lonely.waitFor(() => window.zel && window.zel.frames > 0);
    await lonely.click('#record');
    await lonely.waitFor(() => /clip\.js/.test(document.getElementById('status').textContent), null, 10000, 'the reason');
    await lonely.close();
  });
});

// ---- Firefox ESR and WebKitGTK ----

describe('clips in firefox and webkit', { concurrency: true }, () => {
  for (const [name, format] of [['firefox', 'webm'], ['webkit', 'gif']]) {
    test(`${name}: Record makes a ${format}${name === 'webkit' ? ', and the page says why no video' : ''}`, async (t) => {
      const engine = await launchEngine(name);
      const server = await serve(webDir, { inject: engine.inject });
      try {
        const page = await engine.open(server.url + address('infoview', [['shot', 3600]]));
        await page.waitFor(() => window.zel && window.zel.frames > 0);
        await record(page, 3600);
        const clipped = await clipFile(page, 0, 240000);
        const { made, file } = clipped;
        assert.equal(made.format, format);
        const clip = await page.evaluate(() => window.zel.clip);
        assert.ok(Math.abs(made.durationUs - (clip.to - clip.from)) < 14300);
        const { end } = videoTimes(file);
        assert.ok(Math.abs(end - made.durationUs / 1e6) <= kDurationSlackS, `${name}: ${end} s, not ${made.durationUs / 1e6}`);
        const [pick] = moments(Math.ceil(made.startUs / 10000) * 10 + 200, [2800], 3550);
        if (format === 'webm') assertFramesAt(t, clipped, [pick], `${name}'s WebM`);
        else {
          const frame = decodeFrame(file, frameAt(videoTimes(file).starts, (pick.ms * 1000 - made.startUs) / 1e6), 640, 480);
          assert.ok(frame.rgb.equals(nearestPicture(pick.shot, 640, 480).rgb), `${name}'s GIF at ${pick.ms} ms: not the shot's pixels`);
        }
        if (name === 'webkit') {
          const formats = await page.evaluate(() => window.zel.clipFormats);
          assert.match(formats.webm, /WebKitGTK/);
          assert.match(await page.evaluate(() => document.getElementById('clip').textContent), /No WebM here: .*WebKitGTK/);
        }
        assert.deepEqual(await pageErrors(page), []);
        await page.close();
      } finally {
        await engine.close();
        await server.close();
      }
    });
  }
});
