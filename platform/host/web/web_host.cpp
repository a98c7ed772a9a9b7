// The web host: the emulated PC in a web page. Time passes as the real-time
// core says (run/real_time_core.h); the browser's thread cannot block, so a
// sleep is web_sleep, which suspends the program through Asyncify until its
// time or until the page wakes it (a key, the tab hidden or shown, a
// restart). While the tab is hidden, emulated time stands still. A new
// picture goes to the page as RGBA bytes with the text screen's text (for
// screen readers); keys come from the page, typed in on_time as every host
// types them (run.h). "Run again" ends the run with status 130, as closing
// the window does; a program that ends leaves its last screen and DOS's
// prompt until the page runs it again.
#include "platform/host/web/web_host.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/exit_status.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/host/picture/frame_tracker.h"
#include "platform/host/run/real_time_core.h"
#include "platform/host/run/run.h"
#include "platform/host/web/browser.h"
#include "platform/host/web/clip_host.h"
#include "platform/host/web/link_replay.h"
#include "platform/host/web/page_shots.h"
#include "platform/host/web/rgba.h"
#include "platform/host/web/typed_keys.h"
#include "platform/host/web/web_audio.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

using WallClock = RealTimePace::WallClock;

// Browsers hold a timer that fires from within timers to at least 4 ms:
// stretches due sooner are not slept one by one.
constexpr auto kShortestSleep = std::chrono::milliseconds(4);
constexpr int kCtrlBreakStroke = 1 << 16;
constexpr double kUntilWoken = -1;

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
    present(machine.vga, machine.refresh(), true);
  }

  void pass_time(Machine& machine, Micros to_us) override {
    if (replaying(machine, to_us)) {
      audio_.skip_until(machine.speaker.history(), to_us);
      replay_.after_stretch(machine);
      return;
    }
    core_.pass_time(machine, to_us, run()->next_event_us(machine, machine.now_us()));
  }

  void on_time(Machine& machine) override {
    if (replay_.active()) {
      drop_live_input();
      return;
    }
    if (core_.keys_due(machine)) type_live_input(machine);
  }

  void on_refresh(Machine& machine) override {
    if (replay_.active()) {
      if (replay_.draws(machine)) present(machine.vga, machine.refresh(), false);
      return;
    }
    if (web_page_hidden() || core_.picture_holds(machine)) return;
    present(machine.vga, machine.refresh(), false);
    core_.looked(machine, frames_.next_change());
  }

  bool wait_for_key(Machine& machine, std::string&) override {
    while (machine.keyboard.empty()) {
      if (replaying(machine, machine.now_us() + 1))
        machine.wait_until(replay_.to_us());
      else
        RealTimeCore::key_wait_step(machine);
    }
    return true;
  }

  // The run's files are written (the 'end' shots show the screen as the
  // program left it): DOS's prompt follows, and the screen stays until the
  // page runs it again; shots asked for meanwhile are taken of it.
  void end(Machine& machine, const RunEnd& end) override {
    replay_.end();
    if (web_restart_asked()) return;
    end.show_prompt();
    web_run_ended(end.exit_code);
    core_.hold_end(
        machine, [] { return web_restart_asked() != 0; },
        [this, &machine](std::uint64_t refresh) {
          if (!web_page_hidden()) present(machine.vga, refresh, false);
          return frames_.next_change();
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
    take_strokes();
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

  bool replaying(const Machine& machine, Micros to_us) {
    const bool replaying = replay_.replaying(machine, to_us);
    // Live from the link's moment, on the wall clock of now.
    if (replay_.ended()) core_.resume(machine);
    return replaying;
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

  void take_strokes() {
    for (int stroke = web_take_stroke(); stroke >= 0; stroke = web_take_stroke())
      strokes_.push_back(stroke);
  }

  void type_live_input(Machine& machine) {
    take_strokes();
    for (; !strokes_.empty(); strokes_.pop_front()) {
      const int stroke = strokes_.front();
      if (stroke == kCtrlBreakStroke)
        type_stroke(machine, KeyStroke{true, {}});
      else
        type_stroke(machine, KeyStroke{false,
                                       {static_cast<std::uint8_t>(stroke & 0xFF),
                                        static_cast<std::uint8_t>(stroke >> 8 & 0xFF)}});
    }
  }

  // Keys the user typed during a replay to a link's moment: not the link's.
  void drop_live_input() {
    take_strokes();
    strokes_.clear();
  }

  WebAudio audio_;
  RealTimeCore core_;
  FrameTracker frames_;
  LinkReplay replay_;
  ShotProgram program_;         // for the SAUCE records of the page's shots
  PageShots* shots_ = nullptr;  // a part of the run
  TypedKeys typed_keys_;
  std::vector<std::uint32_t> rgba_;
  std::string text_;         // as the page last had it
  std::deque<int> strokes_;  // taken from the page (web_take_stroke), for on_time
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
