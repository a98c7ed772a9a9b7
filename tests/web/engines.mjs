// The three browser engines behind one small interface, so that the same
// checks run in each (checks.mjs):
//   chromium  Debian's Chromium (chromium-headless-shell), playwright-core
//   firefox   Debian's Firefox ESR, puppeteer-core over WebDriver BiDi
//   webkit    Debian's WebKitGTK: WebKitWebDriver and its MiniBrowser,
//             selenium-webdriver, under an Xvfb of the test's own
//
// launchEngine(name) -> {name, open(url, {width, height}), close()}; a page:
//   evaluate(fn, arg)          fn runs in the page (may be async)
//   waitFor(fn, arg, timeout)  polls fn until it gives something truthy
//   press(key)                 a real key: 'Escape', 'Enter', 'Space',
//                              'ArrowRight', 'ArrowDown', 'ArrowLeft', 'Home',
//                              'Tab', 'Shift+Tab'
//   click(selector)            a real click at the element's middle
//   click(selector, holdMs)    the button held down that long before the release
//   errors                     the console's errors and uncaught exceptions
//   close()
// A page's downloads go to a folder of the test's, removed with the engine.
// WebKitWebDriver has no BiDi, so its pages get an error collector put at
// the start of their <head> (served pages by the server, file:// pages as a
// copy in a folder of the test's): errorCollector below.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchBrowser, onPath, withHeadScript } from './harness.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls `evaluate(fn, arg)` every 50 ms until it is truthy.
async function poll(evaluate, fn, arg, timeout, what) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what || fn}`);
    await sleep(50);
  }
}

// ---- Chromium ----

// A page of playwright's or puppeteer's (the same calls): its console errors
// collected, opened at `url`, with what every engine's page offers.
async function watched(page, url) {
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  const evaluate = (fn, arg) => page.evaluate(fn, arg);
  return {
    errors,
    raw: page,
    evaluate,
    waitFor: (fn, arg, timeout = 90000, what) => poll(evaluate, fn, arg, timeout, what),
  };
}

async function chromiumEngine() {
  const browser = await launchBrowser();
  return {
    name: 'chromium',
    async open(url, { width = 1280, height = 800 } = {}) {
      const context = await browser.newContext({ viewport: { width, height } });
      const page = await context.newPage();
      return {
        ...(await watched(page, url)),
        press: (key) => page.keyboard.press(key),
        click: (selector, holdMs = 0) => page.locator(selector).click({ delay: holdMs }),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- Firefox ESR ----

export function findFirefox() {
  return process.env.ZEL_FIREFOX || onPath(['firefox-esr', 'firefox']);
}

async function firefoxEngine() {
  const { default: puppeteer } = await import('puppeteer-core');
  const executablePath = findFirefox();
  if (!executablePath) throw new Error('no Firefox: install firefox-esr (scripts/dev/setup does) or set ZEL_FIREFOX');
  // The pages' downloads (the screen's files) go to a folder of the test's.
  const downloads = mkdtempSync(join(tmpdir(), 'zel-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath,
    headless: true,
    protocol: 'webDriverBiDi',
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  return {
    name: 'firefox',
    async open(url, { width = 1280, height = 800 } = {}) {
      // A window of its own in a context of its own: a tab in the
      // background would be a hidden page, where emulated time stands still.
      const context = await browser.createBrowserContext();
      const page = await context.newPage({ type: 'window' });
      await page.setViewport({ width, height });
      return {
        ...(await watched(page, url)),
        async press(key) {
          const [mod, name] = key.includes('+') ? key.split('+') : [null, key];
          if (mod) await page.keyboard.down(mod);
          await page.keyboard.press(name === 'Space' ? ' ' : name);
          if (mod) await page.keyboard.up(mod);
        },
        click: (selector, holdMs = 0) => page.click(selector, { delay: holdMs }),
        close: () => context.close(),
      };
    },
    async close() {
      await browser.close();
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// ---- WebKitGTK ----

// The page's console errors and uncaught exceptions, kept in the page for
// the test to read (window.__zelErrors).
export const errorCollector = `(() => {
  const errors = (window.__zelErrors = []);
  addEventListener('error', (e) => errors.push(String(e.message)));
  addEventListener('unhandledrejection', (e) => errors.push('unhandled: ' + String(e.reason && e.reason.message || e.reason)));
  const error = console.error;
  console.error = function (...args) { errors.push(args.join(' ')); return error.apply(this, args); };
})();`;

export function findMiniBrowser() {
  if (process.env.ZEL_MINIBROWSER) return process.env.ZEL_MINIBROWSER;
  for (const dir of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'])
    for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
      const candidate = join(dir, api, 'MiniBrowser');
      if (existsSync(candidate)) return candidate;
    }
  return null;
}

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// A WebDriver session with MiniBrowser (`binary`) from the driver at `port`,
// tried until the driver listens; null when the driver ended first (`ended`).
async function session(Builder, binary, port, ended) {
  let gone = false;
  ended.then(() => (gone = true));
  for (let tries = 0; ; tries++) {
    if (gone) return null;
    try {
      const starting = new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary, args: ['--automation'] },
        })
        .build();
      let timer;
      return await Promise.race([
        starting,
        new Promise((_, fail) => (timer = setTimeout(() => fail(new Error('no WebKit session in 60 s')), 60000))),
      ]).finally(() => clearTimeout(timer));
    } catch (e) {
      if (gone) return null;
      if (tries > 40 || !/ECONNREFUSED/.test(String(e))) throw e;
      await sleep(100); // the driver is not listening yet
    }
  }
}

// An Xvfb of our own: it picks a free display and writes its number once it
// listens; it is used once a client has reached it (xdpyinfo), within a
// deadline long enough for a busy machine.
function startXvfb(deadlineMs = 60000) {
  const until = Date.now() + deadlineMs;
  return new Promise((done, fail) => {
    // -noreset: a page's browser connecting as the last one's leaves would
    // meet a server resetting itself.
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-noreset', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let out = '';
    let settled = false;
    const give = (f, v) => {
      if (!settled) {
        settled = true;
        f(v);
      }
    };
    const stop = () => xvfb.kill();
    const timer = setTimeout(() => {
      stop();
      give(fail, new Error('Xvfb gave no display that answers within ' + deadlineMs + ' ms'));
    }, deadlineMs);
    xvfb.on('error', (e) => give(fail, e));
    xvfb.on('exit', (code) => give(fail, new Error('Xvfb ended with ' + code)));
    const answers = (display) => {
      const probe = spawn('xdpyinfo', [], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
      probe.on('error', (e) => give(fail, new Error('xdpyinfo: ' + e.message + ' (install x11-utils)')));
      probe.on('exit', (code) => {
        if (code === 0) {
          clearTimeout(timer);
          give(done, { display, stop });
        } else if (Date.now() < until && !settled) {
          setTimeout(() => answers(display), 100);
        }
      });
    };
    xvfb.stdout.on('data', (d) => {
      const had = out.includes('\n');
      out += d;
      if (!had && out.includes('\n')) answers(':' + out.trim());
    });
  });
}

async function webkitEngine() {
  const { Builder, By, Key } = await import('selenium-webdriver');
  const binary = findMiniBrowser();
  if (!binary || !onPath(['WebKitWebDriver']))
    throw new Error('no WebKitGTK driver: install webkit2gtk-driver (scripts/dev/setup does)');
  const xvfb = await startXvfb();
  const drivers = new Set();
  const copies = mkdtempSync(join(tmpdir(), 'zel-webkit-'));
  // The pages' downloads (the screen's files) go to a folder of the test's:
  // MiniBrowser saves them in the XDG download folder, else in the home.
  const config = join(copies, 'config');
  mkdirSync(config);
  mkdirSync(join(copies, 'downloads'));
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${join(copies, 'downloads')}"\n`);
  const keys = { Escape: Key.ESCAPE, Enter: Key.ENTER, Space: Key.SPACE, Tab: Key.TAB, ArrowRight: Key.ARROW_RIGHT, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT, Home: Key.HOME };
  return {
    name: 'webkit',
    // For the server of webkit's served pages.
    inject: errorCollector,
    async open(url, { width = 1280, height = 800 } = {}) {
      // file:// pages: a copy with the error collector.
      if (url.startsWith('file:')) {
        const [path, query] = url.split('?');
        const copy = join(copies, basename(fileURLToPath(path)));
        if (!existsSync(copy)) writeFileSync(copy, withHeadScript(readFileSync(fileURLToPath(path), 'utf8'), errorCollector));
        url = pathToFileURL(copy).href + (query === undefined ? '' : '?' + query);
      }
      // One driver a page: WebKitWebDriver holds one session at a time. Its
      // port is one that was free a moment ago: when another program took it
      // first, the driver ends at once ("Unable to listen") and another port
      // is tried.
      let server, driver;
      try {
        for (let tries = 0; ; tries++) {
          const port = await freePort();
          server = spawn('WebKitWebDriver', [`--port=${port}`], {
            stdio: 'ignore',
            env: { ...process.env, DISPLAY: xvfb.display, XDG_CONFIG_HOME: config },
          });
          // Ended with the engine too: a failed test leaves its page open, and a
          // driver left running would keep the test process from ending.
          const started = server;
          drivers.add(started);
          const ended = new Promise((done) => started.on('exit', (code) => (drivers.delete(started), done(code))));
          driver = await session(Builder, binary, port, ended);
          if (driver) break;
          if (tries >= 5) throw new Error('WebKitWebDriver found no free port in 6 tries');
        }
        await driver.manage().window().setRect({ width, height });
        await driver.get(url);
      } catch (e) {
        server.kill();
        throw e;
      }
      const evaluate = (fn, arg) => driver.executeScript(`return (${fn}).apply(null, arguments)`, arg);
      const errors = [];
      const page = {
        errors,
        raw: driver,
        evaluate,
        waitFor: (fn, arg, timeout = 90000, what) => poll(evaluate, fn, arg, timeout, what),
        async press(key) {
          const actions = driver.actions();
          if (key === 'Shift+Tab') await actions.keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
          else await actions.sendKeys(keys[key]).perform();
        },
        async click(selector, holdMs = 0) {
          const element = await driver.findElement(By.css(selector));
          if (!holdMs) return element.click();
          await driver.actions().move({ origin: element }).press().pause(holdMs).release().perform();
        },
        async close() {
          try {
            await driver.quit();
          } finally {
            server.kill();
          }
        },
        // The collector's errors so far, read from the page.
        async readErrors() {
          errors.splice(0, errors.length, ...((await evaluate(() => window.__zelErrors || [])) || []));
          return errors;
        },
      };
      return page;
    },
    async close() {
      for (const server of drivers) server.kill();
      xvfb.stop();
      rmSync(copies, { recursive: true, force: true });
    },
  };
}

export async function launchEngine(name) {
  if (name === 'chromium') return chromiumEngine();
  if (name === 'firefox') return firefoxEngine();
  if (name === 'webkit') return webkitEngine();
  throw new Error('no such engine: ' + name);
}

// The errors a page collected so far (webkit's are read from the page).
export async function pageErrors(page) {
  return page.readErrors ? page.readErrors() : page.errors;
}
