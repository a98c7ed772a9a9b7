#include "platform/host/web/clip_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "platform/host/picture/frame_tracker.h"
#include "platform/host/sound/speaker_synth.h"
#include "platform/host/web/browser.h"
#include "platform/host/web/clip_browser.h"
#include "platform/host/web/rgba.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

struct ClipMoments {
  Micros from_us = 0;
  std::optional<Micros> to_us;  // none: until the program ends
};

// Set by the worker before main; the module is made afresh for every clip.
std::optional<ClipMoments> g_clip;

// As --record's: the last screen, when no refresh showed it, for two seconds.
constexpr Micros kEndHoldUs = 2'000'000;
// The replay before the clip tells the worker how far it has come this often.
constexpr std::uint64_t kProgressEvery = 64;  // refreshes
constexpr double kUntilWoken = -1;

// The first refresh start at or after `t_us`.
Micros refresh_start_from(Micros t_us) {
  const Micros at = refresh_start_us(refresh_at(t_us));
  return at == t_us ? t_us : next_refresh_start_us(t_us);
}

class ClipHost final : public Frontend {
 public:
  explicit ClipHost(const ClipMoments& moments)
      : from_us_(refresh_start_from(moments.from_us)),
        to_us_(moments.to_us ? std::optional(refresh_start_from(*moments.to_us)) : std::nullopt) {}

  void start(Machine& machine) override {
    if (machine.now_us() >= from_us_) begin(machine);
  }

  void on_refresh(Machine& machine) override {
    const Micros now = machine.now_us();
    if (to_us_ && now >= *to_us_) throw RunStopped{kExitNoMoreKeys, ""};
    if (began_) {
      take(machine, now, false);
    } else if (now >= from_us_) {
      begin(machine);
    } else if (machine.refresh() % kProgressEvery == 0) {
      web_clip_progress(static_cast<double>(now));
    }
  }

  // The page's keys are used up: time goes on to the clip's end, where
  // on_refresh stops the run.
  bool wait_for_key(Machine& machine, std::string& why) override {
    if (!to_us_) {
      why = "the page's keys are used up and the program waits for a key";
      return false;
    }
    while (machine.keyboard.empty()) machine.wait_until(next_refresh_start_us(machine.now_us()));
    return true;
  }

  void end(Machine& machine, const RunEnd& end) override {
    if (!began_) begin(machine);
    Micros end_us = std::max(end.end_us, last_us_);
    if (!end.stopped && frames_.update(machine.vga, machine.refresh())) {
      // The screen as the program left it, which no refresh showed: the
      // display goes on refreshing with it.
      take(machine, end_us, true);
      const Micros hold_end_us = end_us + kEndHoldUs;
      for (std::uint64_t k = refresh_at(end_us) + 1; refresh_start_us(k) < hold_end_us; ++k)
        send(machine, nullptr, refresh_start_us(k));
      end_us = hold_end_us;
    }
    sound_until(machine, end_us);
    web_clip_end(static_cast<double>(end_us));
  }

 private:
  void begin(Machine& machine) {
    began_ = true;
    // The samples before the clip are rendered (the synth goes in order) and dropped.
    const std::uint64_t first = synth_.samples_until(machine.now_us());
    while (synth_.samples_rendered() < first) {
      samples_.resize(std::min<std::uint64_t>(first - synth_.samples_rendered(), 1 << 16));
      synth_.render(machine.speaker.history(), samples_.data(), samples_.size());
    }
    take(machine, machine.now_us(), true);
  }

  // The picture shown from `at_us` on: drawn again only when it changed.
  void take(Machine& machine, Micros at_us, bool force) {
    if (!frames_.update(machine.vga, machine.refresh(), force)) {
      send(machine, nullptr, at_us);
      return;
    }
    to_rgba(frames_.shown().pixels, rgba_);
    send(machine, reinterpret_cast<const std::uint8_t*>(rgba_.data()), at_us);
  }

  void send(Machine& machine, const std::uint8_t* rgba, Micros at_us) {
    sound_until(machine, at_us);
    last_us_ = at_us;
    const Picture& picture = frames_.shown();
    if (web_clip_frame(rgba, picture.width, picture.height, static_cast<double>(at_us)))
      web_sleep(kUntilWoken);
  }

  void sound_until(Machine& machine, Micros t_us) {
    const std::uint64_t end = synth_.samples_until(t_us);
    if (end <= synth_.samples_rendered()) return;
    samples_.resize(end - synth_.samples_rendered());
    synth_.render(machine.speaker.history(), samples_.data(), samples_.size());
    web_clip_sound(samples_.data(), static_cast<int>(samples_.size()));
  }

  Micros from_us_;
  std::optional<Micros> to_us_;
  bool began_ = false;
  Micros last_us_ = 0;  // the last frame's time
  FrameTracker frames_;
  std::vector<std::uint32_t> rgba_;
  SpeakerSynth synth_;
  std::vector<float> samples_;
};

}  // namespace

bool clip_asked() { return g_clip.has_value(); }

std::unique_ptr<Frontend> make_clip_host() { return std::make_unique<ClipHost>(*g_clip); }

}  // namespace pc::host

extern "C" {

// Before main: the run is the replay of a clip from emulated time `from_us`
// to `to_us` (< 0: until the program ends).
EMSCRIPTEN_KEEPALIVE void web_clip(double from_us, double to_us) {
  pc::host::g_clip = pc::host::ClipMoments{
      static_cast<pc::Micros>(from_us),
      to_us < 0 ? std::nullopt : std::optional(static_cast<pc::Micros>(to_us))};
}
}
