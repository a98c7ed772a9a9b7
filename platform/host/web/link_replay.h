// A link to a moment: emulated time runs without sleeping up to that moment,
// as the headless host's does, with no sound and no live keys (the run's keys
// come from the link's key script), the page given back every kYield for its
// progress line. Only the last refresh before the moment is drawn (and one
// after each of those yields), so that the picture there is the one the
// link's sender saw. From there on, the run goes on live at its speed.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "platform/clock.h"

namespace pc {
class Machine;
}

namespace pc::host {

class LinkReplay {
 public:
  using WallClock = std::chrono::steady_clock;

  // How long a replay runs between looks at the page.
  static constexpr auto kYield = std::chrono::milliseconds(50);

  // Before main (the page's web_replay_to): the run replays to `to_us`. The
  // module is made afresh for every run.
  static void ask(Micros to_us);

  // Takes the moment asked for, if any, as the run starts.
  void start();
  bool active() const { return to_us_.has_value(); }
  Micros to_us() const { return *to_us_; }

  // True while the stretch up to `to_us` is part of the replay; the first
  // stretch past the moment ends it (ended() then says so once).
  bool replaying(const Machine& machine, Micros to_us);
  // The moment is reached (or the run ended before it): live from here.
  void end();
  bool ended() { return std::exchange(just_ended_, false); }

  // A stretch of the replay passed: the page gets the thread back when due.
  void after_stretch(const Machine& machine);
  // Whether the refresh starting now is drawn.
  bool draws(const Machine& machine);

 private:
  std::optional<Micros> to_us_;
  WallClock::time_point next_yield_{};
  bool show_next_refresh_ = false;  // a picture at the next refresh, after a yield
  bool just_ended_ = false;
};

}  // namespace pc::host
