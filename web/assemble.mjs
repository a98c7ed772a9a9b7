// The two forms of the web pages, from the programs' WebAssembly builds.
//
// In:  WASM_BUILD/{infoview,wave}/NAME.js and NAME.wasm (the web preset) and
//      the page sources beside this file (page.html, page.js, page.css,
//      unpack.js, index.html).
// Out: OUT/ for any static web server: index.html (both programs),
//      infoview.html and wave.html loading NAME.js, NAME.wasm, page.js and
//      page.css beside them; OFFLINE/infoview.html and OFFLINE/wave.html,
//      each one file that runs from the disk with no server and no network.
// The one-file form carries the module and the two scripts gzip-compressed in
// base64, and unpack.js inflates them with the browser's DecompressionStream
// and runs the scripts: a third of the size of emscripten's SINGLE_FILE (raw
// base64), from the same link, and the scripts a quarter of their size.
//
// Both forms get clip.js beside the pages: the code of "Record" (clip.js and
// clip-worker.js with mediabunny and gifenc, bundled and minified by esbuild
// from web/node_modules), which a page loads only when Record is first used.
// The one-file page does not carry it: from file:// it loads clip.js from
// its own folder, and without it the page runs as before but makes no clip.
//
// Usage: node web/assemble.mjs WASM_BUILD OUT OFFLINE
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { buildSync } from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));
const [wasmBuild, out, offline] = process.argv.slice(2);
if (!offline) {
  console.error('usage: node web/assemble.mjs WASM_BUILD OUT OFFLINE');
  process.exit(2);
}

// graphics: what the screen's text beside the picture says in the
// 256-colour mode, where there is no text to read.
const programs = {
  infoview: {
    title: 'infoview',
    help: 'Left and Right choose, Enter opens, Up, Down, PgUp and PgDn scroll, Esc goes back.',
    graphics: 'A 256-colour picture, no text.',
  },
  wave: {
    title: 'wave',
    help: 'Any key ends it.',
    graphics:
      "wave's credits in 256 colours, no text to read: the group's names scroll in a wave-shaped " +
      'font between two glowing hearts, over palette fades. Any key ends it.',
  },
};

const source = (name) => readFileSync(join(here, name), 'utf8');
const template = source('page.html');

// Text inside <script>...</script> must not close the element early.
function inlineScript(text, attributes = '') {
  if (/<\/script/i.test(text)) throw new Error('a script to inline holds "</script"');
  return `<script${attributes}>\n${text}\n</script>`;
}

function page(name, parts) {
  const { title, help, graphics } = programs[name];
  const fill = { PROGRAM: name, TITLE: title, HELP: help, GRAPHICS: graphics, ...parts };
  return template.replace(/@([A-Z_]+)@/g, (whole, key) => {
    if (!(key in fill)) throw new Error('page.html: no value for ' + whole);
    return fill[key];
  });
}

// gzip-compressed bytes as text for the one-file page (see above).
const packed = (bytes) => gzipSync(bytes, { level: 9 }).toString('base64');

mkdirSync(out, { recursive: true });
mkdirSync(offline, { recursive: true });

// clip.js: the page's side with the worker's bundle in it as text.
const bundle = (entry, options = {}) =>
  buildSync({ entryPoints: [join(here, entry)], bundle: true, minify: true, format: 'iife', write: false, target: 'es2020', ...options })
    .outputFiles[0].text;
const clipWorker = bundle('clip-worker.js');
const clip = bundle('clip.js').replace(/(["'])@WORKER_SOURCE@\1/, () => JSON.stringify(clipWorker));
if (clip.includes('@WORKER_SOURCE@')) throw new Error("clip.js: no place for the worker's code");
for (const dir of [out, offline]) writeFileSync(join(dir, 'clip.js'), clip);
for (const file of ['index.html', 'page.js', 'page.css']) copyFileSync(join(here, file), join(out, file));

for (const name of Object.keys(programs)) {
  const js = join(wasmBuild, name, name + '.js');
  const wasm = join(wasmBuild, name, name + '.wasm');
  copyFileSync(js, join(out, name + '.js'));
  copyFileSync(wasm, join(out, name + '.wasm'));
  writeFileSync(
    join(out, name + '.html'),
    page(name, {
      HEADING: `<a href="index.html">ZeL96</a> / ${name}`,
      STYLE: '<link rel="stylesheet" href="page.css">',
      PROGRAM_SCRIPT: `<script src="${name}.js"></script>`,
      PAGE_SCRIPT: '<script src="page.js"></script>',
    }),
  );

  const parts = { WASM: packed(readFileSync(wasm)), PROGRAM: packed(readFileSync(js)), PAGE: packed(readFileSync(join(here, 'page.js'))) };
  const holder = (id, key) => `<script id="${id}" type="application/octet-stream">@PACKED_${key}@</script>`;
  writeFileSync(
    join(offline, name + '.html'),
    page(name, {
      HEADING: `ZeL96 / ${name}`,
      STYLE: `<style>\n${source('page.css')}</style>`,
      PROGRAM_SCRIPT: [holder('wasm-gzip', 'WASM'), holder('program-script', 'PROGRAM'), holder('page-script', 'PAGE')].join('\n'),
      PAGE_SCRIPT: inlineScript(source('unpack.js')),
    }).replace(/@PACKED_([A-Z]+)@/g, (whole, key) => parts[key]),
  );
}
