// The clip host's calls into the clip worker (clip_browser.h), as an
// emscripten JavaScript library: each forwards to Module.page, which
// web/clip-worker.js gives the module when it makes it.
mergeInto(LibraryManager.library, {
  web_clip_frame: function (rgba, w, h, at) {
    return Module.page.clipFrame(rgba ? HEAPU8.subarray(rgba, rgba + w * h * 4) : null, w, h, at) ? 1 : 0;
  },
  web_clip_sound: function (samples, count) {
    Module.page.clipSound(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },
  web_clip_progress: function (now) {
    Module.page.clipProgress(now);
  },
  web_clip_end: function (end) {
    Module.page.clipEnd(end);
  },
});
