// What the browser tests and the web figures share: the repository's paths,
// a static server for build/web/ on 127.0.0.1, the headless host of the
// native build as the reference, page addresses as the README writes them,
// and Debian's Chromium driven by playwright-core with the machine's network
// left alone (the other engines: engines.mjs).
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.ZEL_WEB_DIR || join(root, 'build/web');
export const offlineDir = process.env.ZEL_WEB_OFFLINE_DIR || join(root, 'build/web-offline');
export const nativeDir = process.env.ZEL_NATIVE_BUILD || join(root, 'build/default');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves `dir` on 127.0.0.1 at a free port; resolves to {url, close()}.
// `pages` adds pages by path ('frame.html': html); `inject`, when given, is
// put at the start of every HTML page's <head> (a test's error collector).
export function serve(dir, { pages = {}, inject = '' } = {}) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\//, '') || 'index.html';
    if (path in pages) {
      res.writeHead(200, { 'content-type': types['.html'] }).end(pages[path]);
      return;
    }
    const file = join(dir, path);
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' });
    if (inject && extname(file) === '.html') res.end(withHeadScript(readFileSync(file, 'utf8'), inject));
    else createReadStream(file).pipe(res);
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () =>
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((closed) => server.close(closed)),
      }),
    );
  });
}

export function withHeadScript(html, script) {
  return html.replace(/<head>/i, (head) => `${head}\n<script>${script}</script>`);
}

// ---- The reference: the headless host of the native build ----

// Runs the native program headless in a folder of its own with the page's
// kind of arguments (--keys=..., --shot=WHEN:NAME); returns its status, its
// standard error and the files it wrote, by name.
export function headless(program, args) {
  const dir = mkdtempSync(join(tmpdir(), 'zel-web-'));
  try {
    const run = spawnSync(join(nativeDir, program, program), ['--host=headless', ...args], {
      cwd: dir,
      encoding: 'utf8',
    });
    const files = Object.fromEntries(readdirSync(dir).map((name) => [name, readFileSync(join(dir, name))]));
    return { status: run.status, stderr: run.stderr, files };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- Page addresses ----

// `program`.html with a query written as the README writes one: values as
// they are but for what an address cannot hold as such (a space is %20, a
// '+' stays a '+': the key script's delay).
export function address(program, params) {
  const query = params.map(([key, value]) => `${key}=${encodeURI(String(value)).replace(/[&#]/g, encodeURIComponent)}`);
  return `${program}.html` + (query.length ? '?' + query.join('&') : '');
}

// The page's arguments for the program, as web/page.js makes them from the
// query: the headless run that the page's run is compared with.
export function pageArgs(program, query) {
  const args = [];
  for (const part of query.split('&').filter(Boolean)) {
    const eq = part.indexOf('=');
    const key = decodeURIComponent(part.slice(0, eq));
    const value = decodeURIComponent(part.slice(eq + 1));
    if (key === 'keys') args.push('--keys=' + value);
    else if (key === 'speed') args.push('--speed=' + value);
    else if (key === 'shot') args.push('--shot=' + (value.includes(':') ? value : `${value}:${program}-${value}.png`));
  }
  return args;
}

// Every page address in the README (`infoview.html?...` in code), as typed.
export function readmeAddresses() {
  const readme = readFileSync(join(root, 'README.md'), 'utf8');
  const found = [];
  for (const [, program, query] of readme.matchAll(/`(infoview|wave)\.html(?:\?([^`]*))?`/g))
    found.push({ program, query: query || '' });
  return found;
}

// ---- Chromium ----

// ZEL_CHROMIUM, else chromium-headless-shell or chromium on PATH.
export function findChromium() {
  if (process.env.ZEL_CHROMIUM) return process.env.ZEL_CHROMIUM;
  const found = onPath(['chromium-headless-shell', 'chromium']);
  if (found) return found;
  throw new Error('no Chromium: install chromium-headless-shell (scripts/dev/setup does) or set ZEL_CHROMIUM');
}

export function onPath(names) {
  for (const name of names) {
    for (const dir of (process.env.PATH || '').split(delimiter)) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// Playwright passes --no-sandbox itself (chromiumSandbox is off by default).
export function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    args: [
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
    ],
  });
}
