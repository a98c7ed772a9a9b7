// The web host: the emulated PC in a web page, in step with the wall clock.
//
// Time: as in the window (real_time.h), emulated time t is due at the wall
// time base + (t - t_base) / speed. The browser's thread cannot block, so
// each stretch of emulated time is slept through in web_sleep, which
// suspends the program through Asyncify and hands the thread back to the
// page until the stretch's end, or until a key wakes it early. Stretches
// shorter than a browser timer's least delay are not slept: emulated time
// then runs that little ahead, and the next stretch sleeps it off. While the
// tab is hidden, emulated time stands still; it goes on from where it was
// when the tab is shown again.
//
// Picture: at each refresh start the display is scanned out when it may
// have changed (frame_tracker.h) and handed to the page as RGBA bytes; the
// page draws the latest at its next animation frame, scaled to 4:3 by the
// window's pipeline (nearest pixels by whole factors, then a smooth scale).
// With a new picture goes the text screen's text, when it changed, for the
// page's copy of it that screen readers read.
//
// Keys: the page maps each keydown through the shared key table
// (web_key_down below, dom_keys.h) while the program sleeps, keeps the keys
// and types them here at the emulated time the wall clock had reached, in
// on_time only, as every host does (run.h).
//
// A program waiting for a key with none to come from the script changes
// nothing on the screen but at a blink phase where something blinks: the
// host then sleeps until a key, that phase or the run's next event (a shot),
// and brings emulated time up to the wall clock's in one go, instead of
// waking at every refresh. While the speaker sounds it goes a refresh at a
// time, so that the sound is made as it plays.
//
// A link to a moment (web_replay_to below, before main): emulated time runs
// without sleeping up to that moment, as the headless host's does, with no
// sound and no live keys (the keys of the run come from the link's key
// script), the page given back every kReplayYield for its progress line;
// only the last refresh before the moment is drawn (and one at each of those
// yields), so that the picture there is the one the link's sender saw. From
// there on, the run goes on live at its speed.
//
// Keys: every key the emulated keyboard takes (the script's, the user's) is
// told to the page with its moment (typed_keys.h), and the moment the run
// stands at before each sleep: what a link holds and what the page's clips
// replay (clip_host.h).
//
// The player: a pause the page asks for holds the run where it stands (the
// picture of its last refresh, no sound, no keys, emulated time still) until
// the page says go on, or asks it to run on to a later moment without
// sleeping, as a replay does, and hold again there. Earlier moments are
// fresh runs: the page makes a new module with the keys before the moment,
// replayed to it and held (web_hold, before main); such a replay draws no
// picture but the moment's own.
//
// Shots the page asks for (web_ask_shot below) are a part of the run
// (page_shots.h): the same bytes as the headless host's --shot at their
// moment.
//
// Smooth (the page's choice, web_smooth_wanted): the page's animation
// frames pace the run instead of the wall clock. Each refresh start waits for
// the next animation frame to show its picture, so that every refresh of the
// card is one frame of the screen's; emulated time then runs at the screen's
// rate over the card's (60/70.086 on a 60 Hz screen), and the sound follows
// emulated time.
//
// "Run again" ends the run in progress with exit status 130, as closing the
// window does. When the program ends by itself, its last screen stays with
// DOS's prompt after it, the cursor blinking, until the page runs it again.
#include "platform/host/web/web_host.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/exit_status.h"
#include "platform/host/formats/exact_ms.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/host/picture/frame_tracker.h"
#include "platform/host/picture/picture_geometry.h"
#include "platform/host/run/real_time.h"
#include "platform/host/run/run.h"
#include "platform/host/web/browser.h"
#include "platform/host/web/clip_host.h"
#include "platform/host/web/dom_keys.h"
#include "platform/host/web/page_shots.h"
#include "platform/host/web/rgba.h"
#include "platform/host/web/typed_keys.h"
#include "platform/host/web/web_audio.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using WallClock = RealTimePace::WallClock;

constexpr auto kMaxLag = std::chrono::milliseconds(250);
// Browsers hold a timer that fires from within timers to at least 4 ms.
constexpr auto kShortestSleep = std::chrono::milliseconds(4);
constexpr int kCtrlBreakStroke = 1 << 16;
constexpr double kUntilWoken = -1;
// web_player_ask()'s answer for "go on" (a moment is >= 0, nothing asked -1).
constexpr double kGoOn = -2;
// How long a replay to a link's moment runs between looks at the page.
constexpr auto kReplayYield = std::chrono::milliseconds(50);

// Set by the page before main: the link's moment, and whether the run holds
// there. The module is made afresh for every run.
std::optional<Micros> g_replay_to_us;
bool g_hold = false;

double ms_until(WallClock::time_point target) {
  return std::chrono::duration<double, std::milli>(target - WallClock::now()).count();
}

class WebHost final : public Frontend {
 public:
  explicit WebHost(const LaunchOptions& options)
      : audio_(options.speed),
        pace_(options.speed),
        program_{options.program_name, options.program_version},
        replay_to_us_(g_hold ? std::optional(g_replay_to_us.value_or(0)) : g_replay_to_us),
        hold_at_replay_end_(g_hold) {}

  void start(Machine& machine) override {
    typed_keys_.watch(machine);
    auto shots = std::make_unique<PageShots>(program_);
    shots_ = shots.get();
    run()->add(std::move(shots));
    pace_.anchor(WallClock::now(), machine.now_us());
    next_yield_ = WallClock::now() + kReplayYield;
    // A held replay shows only its moment's picture: power-on's for a
    // moment within the first refresh.
    if (!hold_at_replay_end_ || refresh_at(replay_to_us_.value_or(0)) == 0)
      present(machine.vga, machine.refresh(), true);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    if (!replay_to_us_ && !catching_up_ && web_pause_asked()) hold(machine, machine.now_us());
    if (replaying(machine, to_us)) {
      audio_.skip_until(machine.speaker.history(), to_us);
      if (WallClock::now() >= next_yield_) yield_to_page(machine);
      return;
    }
    if (catching_up_) {
      audio_.skip_until(machine.speaker.history(), to_us);
      return;
    }
    if (smooth(machine)) {
      if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
      audio_.fill_until(machine.speaker.history(), to_us);
      return;
    }
    audio_.fill_until(machine.speaker.history(), to_us);
    for (;;) {
      if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
      if (web_page_hidden()) {
        sleep(machine, kUntilWoken);
        pace_.anchor(WallClock::now(), machine.now_us());
        continue;
      }
      // One reading of the clock: a second one could be later than the
      // target already, and a negative time sleeps until woken.
      const auto now = WallClock::now();
      const auto target = pace_.wall_for(to_us);
      if (now + kShortestSleep > target) break;
      sleep(machine, std::chrono::duration<double, std::milli>(target - now).count());
    }
    const auto now = WallClock::now();
    if (now - pace_.wall_for(to_us) > kMaxLag) {
      pace_.anchor(now, to_us);
      audio_.skip_until(machine.speaker.history(), to_us);
    }
  }

  void on_time(Machine& machine) override {
    if (replay_to_us_) {
      drop_live_input();
      return;
    }
    if (!catching_up_) type_live_input(machine);
  }

  void on_refresh(Machine& machine) override {
    // Replaying: the last refresh before the link's moment, what the link's
    // sender saw, is drawn even in a hidden tab; the others only after a
    // look at the page.
    if (replay_to_us_ && next_refresh_start_us(machine.now_us()) > *replay_to_us_) {
      present(machine.vga, machine.refresh(), false);
      return;
    }
    if (replay_to_us_ && (!std::exchange(show_next_refresh_, false) || hold_at_replay_end_)) return;
    if (smooth(machine)) {
      present(machine.vga, machine.refresh(), false);
      show_in_next_frame(machine);
      return;
    }
    if (web_page_hidden()) return;
    present(machine.vga, machine.refresh(), false);
  }

  bool wait_for_key(Machine& machine, std::string&) override {
    while (machine.keyboard.empty()) {
      if (replaying(machine, machine.now_us() + 1)) {
        machine.wait_until(*replay_to_us_);
        continue;
      }
      if (machine.speaker.playing_hz() != 0 || smooth(machine)) {
        machine.wait_until(next_refresh_start_us(machine.now_us()));
        continue;
      }
      const Micros now = machine.now_us();
      idle_until(machine, std::min(next_picture_change_us(machine.vga, machine.refresh()),
                                   machine.host->next_event_us(machine, now)));
    }
    return true;
  }

  // The run's files are written (the 'end' shots show the screen as the
  // program left it): DOS's prompt follows, and the screen stays, its
  // blink phases going on from the end time, until the page runs it again.
  void end(Machine& machine, const RunEnd& end) override {
    hold_at_replay_end_ = false;  // the program ended before the moment
    if (replay_to_us_) end_replay(machine);
    if (web_restart_asked()) return;
    end.show_prompt();
    web_moment(static_cast<double>(machine.now_us()));  // the end of the run, for the player
    web_run_ended(end.exit_code);
    RealTimePace since_end = pace_;
    since_end.anchor(WallClock::now(), machine.now_us());
    while (!web_restart_asked()) {
      const std::uint64_t refresh = refresh_at(since_end.emulated_at(WallClock::now()));
      if (!web_page_hidden()) present(machine.vga, refresh, false);
      // Nothing changes before the next blink phase (every 16 refreshes).
      const Micros next_phase = refresh_start_us((refresh / 16 + 1) * 16);
      sleep(machine, web_page_hidden() ? kUntilWoken
                                       : std::max(0.0, ms_until(since_end.wall_for(next_phase))));
      shots_->take_now(machine);
    }
  }

 private:
  // Whether the page's animation frames pace the run (Smooth); a change back
  // to the wall clock anchors it at the moment the run stands at.
  bool smooth(const Machine& machine) {
    const bool now = web_smooth_wanted() != 0;
    if (smooth_ && !now) pace_.anchor(WallClock::now(), machine.now_us());
    smooth_ = now;
    return smooth_;
  }

  // Smooth: the refresh just begun is shown in the page's next animation
  // frame, and the run waits for it there (a key or a pause wakes it early,
  // and it sleeps on).
  void show_in_next_frame(const Machine& machine) {
    const auto refresh = static_cast<double>(machine.refresh());
    web_smooth_frame(refresh);
    while (web_smooth_shown() < refresh && web_smooth_wanted()) {
      if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
      sleep(machine, kUntilWoken);
    }
  }

  // Tells the page the moment the run stands at, then sleeps (browser.h).
  static void sleep(const Machine& machine, double ms) {
    web_moment(static_cast<double>(machine.now_us()));
    web_sleep(ms);
  }

  // True while the stretch of emulated time up to `to_us` is part of the
  // replay to the link's moment; the first stretch past it ends the replay
  // (and a hold there may ask for a replay on to a later moment).
  bool replaying(Machine& machine, Micros to_us) {
    while (replay_to_us_) {
      if (to_us <= *replay_to_us_) return true;
      end_replay(machine);
    }
    return false;
  }

  // The link's moment is reached: held there, or live from here on the wall
  // clock of now.
  void end_replay(Machine& machine) {
    const Micros to = *replay_to_us_;
    replay_to_us_.reset();
    web_replay_progress(static_cast<double>(to), static_cast<double>(to));
    if (std::exchange(hold_at_replay_end_, false)) hold(machine, to);
    if (!replay_to_us_) pace_.anchor(WallClock::now(), machine.now_us());
  }

  // Paused at `at_us` (the machine's clock, or a moment ahead of it that
  // nothing happens before): the picture holds, emulated time stands, no
  // sound is made and the user's keys are dropped, until the page says go on
  // (live on the wall clock of then) or asks for a later moment (replayed to
  // without sleeping, and held there).
  void hold(Machine& machine, Micros at_us) {
    web_paused(static_cast<double>(at_us));
    for (;;) {
      web_moment(static_cast<double>(at_us));
      web_sleep(kUntilWoken);
      if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
      drop_live_input();
      const double ask = web_player_ask();
      if (ask == kGoOn) break;
      if (ask >= 0 && static_cast<Micros>(ask) > at_us) {
        replay_to_us_ = static_cast<Micros>(ask);
        hold_at_replay_end_ = true;
        next_yield_ = WallClock::now() + kReplayYield;
        return;
      }
    }
    web_paused(-1);
    pace_.anchor(WallClock::now(), machine.now_us());
    audio_.skip_until(machine.speaker.history(), machine.now_us());
  }

  // The page gets the thread back for a moment: its progress line, its
  // picture (the next refresh's), a restart asked or a tab hidden meanwhile.
  void yield_to_page(const Machine& machine) {
    web_replay_progress(static_cast<double>(machine.now_us()), static_cast<double>(*replay_to_us_));
    do {
      sleep(machine, web_page_hidden() ? kUntilWoken : 0);
      if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
    } while (web_page_hidden());
    show_next_refresh_ = true;
    next_yield_ = WallClock::now() + kReplayYield;
  }

  // The refresh start at which the picture next differs from this refresh's
  // while nothing writes to the adapter: a blink phase (all blinks change at
  // multiples of the cursor's half period and repeat within one attribute
  // blink period) at which what shows changes; kNever when nothing blinks or
  // in the 256-colour mode.
  static Micros next_picture_change_us(const Vga& vga, std::uint64_t refresh) {
    if (vga.graphics_mode()) return kNever;
    TextScreen screen;
    resolve_text_screen(vga, refresh, screen);
    const std::uint64_t stamp = screen.picture_stamp();
    const std::uint64_t phase = refresh / kCursorBlinkHalfPeriod + 1;
    for (std::uint64_t k = 0; k < 2 * kAttributeBlinkHalfPeriod / kCursorBlinkHalfPeriod; ++k) {
      const std::uint64_t at = (phase + k) * kCursorBlinkHalfPeriod;
      resolve_text_screen(vga, at, screen);
      if (screen.picture_stamp() != stamp) return refresh_start_us(at);
    }
    return kNever;
  }

  // Sleeps until emulated time `until` is due on the wall clock, or until the
  // page wakes the program (a key, the tab hidden or shown, a restart); then
  // lets emulated time run up to the wall clock's (at most to `until`) without
  // sleeping, and types the keys that came meanwhile there.
  void idle_until(Machine& machine, Micros until) {
    if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
    if (web_page_hidden()) {
      sleep(machine, kUntilWoken);
      pace_.anchor(WallClock::now(), machine.now_us());
      return;
    }
    // A stretch shorter than a timer's least delay is not slept: emulated
    // time runs that little ahead, as in pass_time.
    Micros due = until;
    if (until == kNever) {
      sleep(machine, kUntilWoken);
      due = pace_.emulated_at(WallClock::now());
    } else if (ms_until(pace_.wall_for(until)) >=
               std::chrono::duration<double, std::milli>(kShortestSleep).count()) {
      sleep(machine, ms_until(pace_.wall_for(until)));
      due = std::min(until, pace_.emulated_at(WallClock::now()));
    }
    catching_up_ = true;
    try {
      machine.wait_until(due);
    } catch (...) {
      catching_up_ = false;
      throw;
    }
    catching_up_ = false;
    type_live_input(machine);
    // A pause asked during the sleep holds the moment the wall clock had
    // reached: the one the catch-up came to.
    if (web_pause_asked()) hold(machine, machine.now_us());
  }

  void present(const Vga& vga, std::uint64_t refresh, bool force) {
    if (!frames_.update(vga, refresh, force)) return;
    const Picture& picture = frames_.shown();
    to_rgba(picture.pixels, rgba_);
    web_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), picture.width, picture.height);
    std::string text = vga.graphics_mode() ? std::string() : text_shot(vga);
    if (text != text_ || force) {
      text_ = std::move(text);
      web_text(text_.c_str());
    }
  }

  void type_live_input(Machine& machine) {
    for (int stroke = web_take_stroke(); stroke >= 0; stroke = web_take_stroke()) {
      if (stroke == kCtrlBreakStroke)
        type_stroke(machine, KeyStroke{true, {}});
      else
        type_stroke(machine, KeyStroke{false,
                                       {static_cast<std::uint8_t>(stroke & 0xFF),
                                        static_cast<std::uint8_t>(stroke >> 8 & 0xFF)}});
    }
  }

  // Keys the user typed during a replay to a link's moment: not the link's.
  static void drop_live_input() {
    while (web_take_stroke() >= 0) {
    }
  }

  WebAudio audio_;
  RealTimePace pace_;
  FrameTracker frames_;
  ShotProgram program_;         // for the SAUCE records of the page's shots
  PageShots* shots_ = nullptr;  // a part of the run
  TypedKeys typed_keys_;
  std::vector<std::uint32_t> rgba_;
  std::string text_;                    // as the page last had it
  bool catching_up_ = false;            // idle_until runs emulated time up to the wall clock's
  std::optional<Micros> replay_to_us_;  // the link's moment, until reached
  WallClock::time_point next_yield_{};
  bool show_next_refresh_ = false;   // a replay's picture at its next refresh
  bool hold_at_replay_end_ = false;  // the replay's moment is held, not live
  bool smooth_ = false;              // the page's animation frames pace the run
};

std::unique_ptr<Frontend> make_web_host(const LaunchOptions& options, std::string_view,
                                        std::string&) {
  if (clip_asked()) return make_clip_host();  // the page's clip worker
  return std::make_unique<WebHost>(options);
}

}  // namespace

const HostEntry kWebHost{
    "web", [](const LaunchOptions&, std::string&) { return Availability::kHere; }, make_web_host};

}  // namespace pc::host

// What the page calls while the program sleeps; neither lets time pass.
extern "C" {

// A keydown: `code` and `key` as the KeyboardEvent has them, `mods` bit 0
// Shift, 1 Ctrl, 2 Alt. Returns 0 when the key is not the program's (the
// browser keeps it); else 1 | character << 8 | scan << 16 for a PC key, 2 for
// Ctrl-Break, 3 for fullscreen, 4 for a screenshot, 5 to start or stop a clip.
EMSCRIPTEN_KEEPALIVE int web_key_down(const char* code, const char* key, int mods) {
  using namespace pc::host;
  const KeyDownAction action =
      dom_key_down(code, key, KeyMods{(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0, false});
  switch (action.host) {
    case HostKey::kCtrlBreak:
      return 2;
    case HostKey::kToggleFullscreen:
      return 3;
    case HostKey::kScreenshot:
      return 4;
    case HostKey::kRecord:
      return 5;
    case HostKey::kNone:
      break;
  }
  if (!action.key) return 0;
  return 1 | action.key->ch << 8 | action.key->scan << 16;
}

// Before main: the run replays to the emulated moment `ms` (milliseconds with
// up to three decimals, as a key script's @MS) and goes on live from there.
// Returns 0 for a moment that is none (the page says so).
EMSCRIPTEN_KEEPALIVE int web_replay_to(const char* ms) {
  pc::Micros us = 0;
  if (!pc::host::parse_exact_ms(ms, us)) return 0;
  pc::host::g_replay_to_us = us;
  return 1;
}

// Before main, after web_replay_to (or alone, for power-on): the run holds at
// the moment instead of going on live.
EMSCRIPTEN_KEEPALIVE void web_hold() { pc::host::g_hold = true; }

// The page asks for a shot of the screen, written to `name` (its ending picks
// the form, as --shot's) at the next whole millisecond (page_shots.h).
EMSCRIPTEN_KEEPALIVE void web_ask_shot(const char* name) { pc::host::PageShots::ask(name); }

// Where a pic_w x pic_h picture goes on an out_w x out_h canvas: the 4:3
// rectangle and the whole pre-scale factors, as x, y, w, h, across, down.
EMSCRIPTEN_KEEPALIVE const int* web_layout(int out_w, int out_h, int pic_w, int pic_h) {
  using namespace pc::host;
  static int layout[6];
  const Rect r = fit_four_by_three(out_w, out_h);
  const Prescale s = prescale_for(pic_w, pic_h, r, 8192, 8192);
  const int values[6] = {r.x, r.y, r.w, r.h, s.x, s.y};
  std::copy(std::begin(values), std::end(values), layout);
  return layout;
}
}
