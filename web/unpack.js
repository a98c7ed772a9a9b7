// The one-file page's parts (the program's module and script, and the page's
// script), each gzip-compressed in base64 (web/assemble.mjs): inflated here,
// the two scripts then run as if they stood in the page.
(async function () {
  'use strict';
  window.zelUnpack = async (id) => {
    const bytes = Uint8Array.from(atob(document.getElementById(id).textContent.trim()), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  };
  try {
    for (const id of ['program-script', 'page-script']) (0, eval)(new TextDecoder().decode(await zelUnpack(id)));
  } catch (e) {
    const p = document.createElement('p');
    p.textContent = 'This browser could not unpack the page: ' + e.message;
    document.getElementById('messages').appendChild(p);
  }
})();
