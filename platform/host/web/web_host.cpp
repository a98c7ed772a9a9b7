// The web host: the emulated PC in a web page. Time passes as the real-time
// core says (run/real_time_core.h); the browser's thread cannot block, so a
// sleep is web_sleep, which suspends the program through Asyncify until its
// time or until the page wakes it (a key, the tab hidden or shown, a
// restart). While the tab is hidden, emulated time stands still. The
// picture goes to the page as page_picture.h says, the keys come from it
// (page_strokes.h). "Run again" ends the run with status 130, as closing
// the window does; a program that ends leaves its last screen and DOS's
// prompt until the page runs it again.
//
// The player: a pause the page asks for holds the run where it stands (the
// picture of its last refresh, no sound, no keys, emulated time still) until
// the page says go on, or asks for a later moment, replayed to without
// sleeping and held there. Earlier moments are fresh modules, replayed to
// the moment with the keys before it and held (link_replay.h).
//
// Smooth (the page's choice): the page's animation frames pace the run
// instead of the wall clock. Each refresh start waits for the next animation
// frame to show its picture, so that every refresh of the card is one frame
// of the screen's; emulated time then runs at the screen's rate over the
// card's (60/70.086 on a 60 Hz screen), and the sound follows emulated time.
#include "platform/host/web/web_host.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/exit_status.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/host/run/real_time_core.h"
#include "platform/host/run/run.h"
#include "platform/host/web/browser.h"
#include "platform/host/web/clip_host.h"
#include "platform/host/web/link_replay.h"
#include "platform/host/web/page_picture.h"
#include "platform/host/web/page_shots.h"
#include "platform/host/web/page_strokes.h"
#include "platform/host/web/typed_keys.h"
#include "platform/host/web/web_audio.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using WallClock = RealTimePace::WallClock;

// Browsers hold a timer that fires from within timers to at least 4 ms:
// stretches due sooner are not slept one by one.
constexpr auto kShortestSleep = std::chrono::milliseconds(4);
constexpr double kUntilWoken = -1;
// web_player_ask()'s answer for "go on" (a moment is >= 0, nothing asked -1).
constexpr double kGoOn = -2;

double ms_until(WallClock::time_point target) {
  return std::chrono::duration<double, std::milli>(target - WallClock::now()).count();
}

class WebHost final : public Frontend, private RealTimeDevice {
 public:
  explicit WebHost(const LaunchOptions& options)
      : audio_(options.speed),
        core_(options.speed, *this, kShortestSleep),
        program_{options.program_name, options.program_version} {}

  void start(Machine& machine) override {
    typed_keys_.watch(machine);
    auto shots = std::make_unique<PageShots>(program_);
    shots_ = shots.get();
    run()->add(std::move(shots));
    replay_.start();
    core_.anchor(machine);
    // A held replay shows only its moment's picture: power-on's for a
    // moment within the first refresh.
    if (!replay_.holds() || refresh_at(replay_.to_us()) == 0)
      picture_.present(machine.vga, machine.refresh(), true);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    if (!replay_.active() && web_pause_asked()) hold(machine, machine.now_us());
    if (replaying(machine, to_us)) {
      audio_.skip_until(machine.speaker.history(), to_us);
      replay_.after_stretch(machine);
      return;
    }
    if (smooth(machine)) {
      if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
      audio_.fill_until(machine.speaker.history(), to_us);
      return;
    }
    core_.pass_time(machine, to_us, run()->next_event_us(machine, machine.now_us()));
  }

  void on_time(Machine& machine) override {
    if (replay_.active()) {
      strokes_.drop();  // not the link's
      return;
    }
    if (core_.keys_due(machine)) strokes_.type_into(machine);
  }

  void on_refresh(Machine& machine) override {
    if (replay_.active()) {
      if (replay_.draws(machine)) picture_.present(machine.vga, machine.refresh(), false);
      return;
    }
    if (smooth(machine)) {
      picture_.present(machine.vga, machine.refresh(), false);
      show_in_next_frame(machine);
      return;
    }
    if (web_page_hidden() || core_.picture_holds(machine)) return;
    picture_.present(machine.vga, machine.refresh(), false);
    core_.looked(machine, picture_.next_change());
  }

  bool wait_for_key(Machine& machine, std::string&) override {
    while (machine.keyboard.empty()) {
      if (replaying(machine, machine.now_us() + 1))
        machine.wait_until(replay_.to_us());
      else if (smooth(machine))
        machine.wait_until(next_refresh_start_us(machine.now_us()));
      else
        RealTimeCore::key_wait_step(machine);
    }
    return true;
  }

  // The run's files are written (the 'end' shots show the screen as the
  // program left it): DOS's prompt follows, and the screen stays until the
  // page runs it again; shots asked for meanwhile are taken of it.
  void end(Machine& machine, const RunEnd& end) override {
    replay_.drop_hold();  // the program ended before the moment
    replay_.end();
    if (web_restart_asked()) return;
    end.show_prompt();
    web_moment(static_cast<double>(machine.now_us()));  // the end of the run, for the player
    web_run_ended(end.exit_code);
    core_.hold_end(
        machine, [] { return web_restart_asked() != 0; },
        [this, &machine](std::uint64_t refresh) {
          if (!web_page_hidden()) picture_.present(machine.vga, refresh, false);
          return picture_.next_change();
        },
        [this, &machine](WallClock::time_point wake) {
          sleep(machine, web_page_hidden() ? kUntilWoken : std::max(0.0, ms_until(wake)));
          shots_->take_now(machine);
        });
  }

 private:
  // The device: web_sleep, with the tab hidden until it is shown again.
  Woken sleep_until(Machine& machine, WallClock::time_point target) override {
    if (web_page_hidden()) {
      sleep(machine, kUntilWoken);
      core_.resume(machine);
      return Woken::kInput;
    }
    sleep(machine, std::max(0.0, ms_until(target)));
    strokes_.take();
    return WallClock::now() < target ? Woken::kInput : Woken::kTimeUp;
  }
  // Keys taken from the page and not typed yet: no long sleep before they are.
  bool busy() const override { return !strokes_.empty(); }
  void sound_until(Machine& machine, Micros until_us, bool silent) override {
    if (silent)
      audio_.skip_until(machine.speaker.history(), until_us);
    else
      audio_.fill_until(machine.speaker.history(), until_us);
  }
  void sound_jumped(Machine& machine, Micros until_us) override {
    audio_.skip_until(machine.speaker.history(), until_us);
  }

  // Tells the page the moment the run stands at, then sleeps (browser.h); a
  // restart asked meanwhile ends the run.
  static void sleep(const Machine& machine, double ms) {
    if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
    web_moment(static_cast<double>(machine.now_us()));
    web_sleep(ms);
  }

  bool replaying(Machine& machine, Micros to_us) {
    for (;;) {
      const bool replaying = replay_.replaying(machine, to_us);
      if (!replay_.ended()) return replaying;
      // Held at the moment (the player may ask for a later one), or live
      // from it on the wall clock of now.
      if (!replay_.take_hold()) {
        core_.resume(machine);
        return false;
      }
      hold(machine, replay_.reached_us());
      if (!replay_.active()) return false;
    }
  }

  // Paused at `at_us` (the machine's clock, or a moment ahead of it that
  // nothing happens before): the picture holds, emulated time stands, no
  // sound is made and the user's keys are dropped, until the page says go on
  // (live on the wall clock of then) or asks for a later moment.
  void hold(Machine& machine, Micros at_us) {
    web_paused(static_cast<double>(at_us));
    for (;;) {
      web_moment(static_cast<double>(at_us));
      web_sleep(kUntilWoken);
      if (web_restart_asked()) throw RunStopped{kExitInterrupted, ""};
      strokes_.drop();
      const double ask = web_player_ask();
      if (ask == kGoOn) break;
      if (ask >= 0 && static_cast<Micros>(ask) > at_us) {
        replay_.run_on_to(static_cast<Micros>(ask));
        return;
      }
    }
    web_paused(-1);
    audio_.skip_until(machine.speaker.history(), machine.now_us());
    core_.resume(machine);
  }

  // Whether the page's animation frames pace the run (Smooth); a change back
  // to the wall clock takes it up at the moment the run stands at.
  bool smooth(const Machine& machine) {
    const bool now = web_smooth_wanted() != 0;
    if (smooth_ && !now) core_.resume(machine);
    smooth_ = now;
    return smooth_;
  }

  // Smooth: the refresh just begun is shown in the page's next animation
  // frame, and the run waits for it there (a key or a pause wakes it early,
  // and it sleeps on).
  void show_in_next_frame(const Machine& machine) {
    const auto refresh = static_cast<double>(machine.refresh());
    web_smooth_frame(refresh);
    while (web_smooth_shown() < refresh && web_smooth_wanted()) sleep(machine, kUntilWoken);
  }

  WebAudio audio_;
  RealTimeCore core_;
  PagePicture picture_;
  LinkReplay replay_;
  ShotProgram program_;         // for the SAUCE records of the page's shots
  PageShots* shots_ = nullptr;  // a part of the run
  TypedKeys typed_keys_;
  PageStrokes strokes_;
  bool smooth_ = false;  // the page's animation frames pace the run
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
