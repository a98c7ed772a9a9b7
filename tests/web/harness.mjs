// What the browser test and the web figures share: the repository's paths, a
// static server for build/web/ on 127.0.0.1, and Debian's Chromium driven by
// playwright-core with the machine's network left alone.
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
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
export function serve(dir) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = join(dir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' });
    createReadStream(file).pipe(res);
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

// ZEL_CHROMIUM, else chromium-headless-shell or chromium on PATH.
export function findChromium() {
  if (process.env.ZEL_CHROMIUM) return process.env.ZEL_CHROMIUM;
  for (const name of ['chromium-headless-shell', 'chromium']) {
    for (const dir of (process.env.PATH || '').split(delimiter)) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium: install chromium-headless-shell (scripts/dev/setup does) or set ZEL_CHROMIUM');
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
