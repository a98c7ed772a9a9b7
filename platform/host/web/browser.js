// The web host's calls into the page (browser.h), as an emscripten
// JavaScript library: each forwards to Module.page, which web/page.js gives
// the module when it makes it. Only web_sleep suspends the program (it is
// listed in ASYNCIFY_IMPORTS); the page calls wakeUp when the time is up or
// earlier, when it has news for the program.
mergeInto(LibraryManager.library, {
  web_sleep: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(ms, wakeUp);
    });
  },
  web_page_hidden: function () {
    return document.hidden ? 1 : 0;
  },
  web_restart_asked: function () {
    return Module.page.restartAsked() ? 1 : 0;
  },
  web_take_stroke: function () {
    return Module.page.takeStroke();
  },
  web_present: function (rgba, w, h) {
    Module.page.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
  },
  web_text: function (utf8) {
    Module.page.text(UTF8ToString(utf8));
  },
  web_audio_live: function () {
    return Module.page.audioLive() ? 1 : 0;
  },
  web_audio_play: function (samples, count) {
    Module.page.audioPlay(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },
  web_run_ended: function (code) {
    Module.page.runEnded(code);
  },
  web_hand_file: function (name, data, size) {
    Module.page.handFile(UTF8ToString(name), HEAPU8.slice(data, data + size));
  },
  web_hand_png: function (name, rgba, w, h) {
    Module.page.handPng(UTF8ToString(name), HEAPU8.slice(rgba, rgba + w * h * 4), w, h);
  },
  web_moment: function (us) {
    Module.page.moment(us);
  },
  web_key_typed: function (t, word, look) {
    Module.page.keyTyped(t, UTF8ToString(word), look);
  },
  web_trace_line: function (line) {
    Module.page.traceLine(UTF8ToString(line));
  },
  web_replay_progress: function (now, to) {
    Module.page.replayProgress(now, to);
  },
  web_note: function (text) {
    Module.page.note(UTF8ToString(text));
  },
});
