// The page's side of the web host, as the C++ sees it: functions of
// browser.js (an emscripten JavaScript library), each a thin call into the
// page (web/page.js). Only web_sleep lets the browser run (through Asyncify):
// every other call returns at once.
#pragma once

#include <cstdint>

extern "C" {

// Sleeps for `ms` milliseconds, or until the page wakes the program early (a
// key, the tab shown again, a restart asked); ms < 0: until woken.
void web_sleep(double ms);

int web_page_hidden();
// "Run again" was asked: the run in progress ends.
int web_restart_asked();
// The next key the user typed: -1 when none; else character | scan << 8, or
// 1 << 16 for Ctrl-Break.
int web_take_stroke();

// A new picture, `w` x `h` RGBA bytes, to show at the next animation frame;
// the bytes stay valid until the next call.
void web_present(const std::uint8_t* rgba, int w, int h);

// The text screen's 25 rows as a .txt shot has them (UTF-8, each row ended
// by "\n"), when they changed; empty in the 256-colour mode.
void web_text(const char* utf8);

// Whether sound plays (the user allowed it and has not turned it off).
int web_audio_live();
// Mono 48 kHz samples to play after those played before.
void web_audio_play(const float* samples, int count);

// The program ended with `exit_code`; its last screen stays.
void web_run_ended(int exit_code);

// A file of the run (a shot, the WAV, the trace) handed to the page by name.
void web_hand_file(const char* name, const std::uint8_t* data, int size);
// A PNG shot as RGBA bytes: the page encodes it.
void web_hand_png(const char* name, const std::uint8_t* rgba, int w, int h);

// The emulated moment the run stands at, in microseconds: told before each
// sleep (what a link made now replays to) and before a shot that the page
// asked for is handed over (that shot's moment).
void web_moment(double now_us);
// A key the emulated keyboard took at `t_us`: its key script word, and the
// program's look for a key at which it was typed (0: none; look:N).
void web_key_typed(double t_us, const char* word, int look);
// An event of the run as a line of a --trace file (without its newline).
void web_trace_line(const char* line);
// How far the replay to a link's moment has come; now_us >= to_us: there,
// and live from now on.
void web_replay_progress(double now_us, double to_us);
// A passing line for the page's status (a shot the page asked for and did
// not get, and why).
void web_note(const char* text);
}
