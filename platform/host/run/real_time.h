// Emulated time on the wall clock, for the real-time hosts: from an anchor
// (wall time w0 = emulated time t0), emulated time t is due at wall time
// w0 + (t - t0) / speed.
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/clock.h"

namespace pc::host {

class RealTimePace {
 public:
  using WallClock = std::chrono::steady_clock;

  explicit RealTimePace(double speed, WallClock::duration run_ahead = kRunAhead)
      : speed_(speed), run_ahead_(run_ahead) {}

  // From now on emulated time `emulated_us` is at wall time `wall`.
  void anchor(WallClock::time_point wall, Micros emulated_us) {
    wall_base_ = wall;
    emulated_base_ = emulated_us;
  }

  // When emulated time t_us is due; a moment before the anchor's (a host
  // anchored ahead of the Machine, as after job control) before its wall time.
  WallClock::time_point wall_for(Micros t_us) const {
    const double wall_us =
        (static_cast<double>(t_us) - static_cast<double>(emulated_base_)) / speed_;
    return wall_base_ + std::chrono::duration_cast<WallClock::duration>(
                            std::chrono::duration<double, std::micro>(wall_us));
  }

  // Past the speed a host can follow, the stretches of emulated time are due
  // sooner than a sleep and a look at the input are worth (a refresh is 14 us
  // of wall time at --speed=1000): emulation then runs ahead of the wall
  // clock by up to kRunAhead instead of waking the host for each, and the
  // host sleeps once it leads by more. True when the stretch ending at
  // `target` need not be slept through now; false at least every run-ahead,
  // so that the host still reads its input.
  static constexpr WallClock::duration kRunAhead = std::chrono::milliseconds(1);
  bool may_run_ahead(WallClock::time_point target, WallClock::time_point now) {
    if (target < now + run_ahead_ && now < next_look_) return true;
    next_look_ = now + run_ahead_;
    return false;
  }
  // The host has just slept and read its input: a stretch due within the
  // run-ahead from now need not be slept through (wave's 64 us retrace after
  // the sleep to its start).
  void woke(WallClock::time_point now) { next_look_ = now + run_ahead_; }

  // The emulated time due at `wall`; the anchor's before it.
  Micros emulated_at(WallClock::time_point wall) const {
    const double since_us =
        std::max(0.0, std::chrono::duration<double, std::micro>(wall - wall_base_).count());
    return emulated_base_ + static_cast<Micros>(since_us * speed_);
  }

 private:
  double speed_;
  WallClock::duration run_ahead_;
  WallClock::time_point wall_base_{};
  WallClock::time_point next_look_{};
  Micros emulated_base_ = 0;
};

}  // namespace pc::host
