// The clip worker's side of the clip host (clip_host.h), as the C++ sees it:
// functions of clip_browser.js (an emscripten JavaScript library), each a
// thin call into the worker's page object (web/clip-worker.js). None lets
// time pass; the host waits for the worker through web_sleep (browser.h).
#pragma once

#include <cstdint>

extern "C" {

// The picture that shows from emulated time `at_us` on: `w` x `h` RGBA bytes,
// valid until the next call; rgba null: the same picture as the frame before.
// Returns 1 when the worker's encoder is behind: the host then sleeps until
// the worker wakes it.
int web_clip_frame(const std::uint8_t* rgba, int w, int h, double at_us);
// The speaker's next `count` samples (48 kHz mono floats), from the clip's
// first frame on.
void web_clip_sound(const float* samples, int count);
// How far the replay has come before the clip's first frame.
void web_clip_progress(double now_us);
// The clip ends at emulated time `end_us`: the last frame lasts until then.
void web_clip_end(double end_us);
}
