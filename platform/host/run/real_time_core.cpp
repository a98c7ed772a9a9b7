#include "platform/host/run/real_time_core.h"

#include <algorithm>
#include <limits>

#include "platform/machine.h"

namespace pc::host {

void RealTimeCore::anchor(const Machine& machine) {
  pace_.anchor(WallClock::now(), machine.now_us());
}

void RealTimeCore::pass_time(Machine& machine, Micros to_us, Micros next_event_us) {
  if (quiet_.slept_through(to_us)) return;
  const Micros until = device_.busy() ? to_us : quiet_.until(machine, to_us, next_event_us);
  device_.sound_until(machine, until, until > to_us);
  // Nothing can change before `until` but what the device brings: the first
  // of it ends the sleep, at least the stretch's own passes. The wall times
  // are read anew after each sleep, which may have moved the anchor.
  Micros sleep_to = until;
  for (bool first = true;; first = false) {
    const WallClock::time_point target = pace_.wall_for(sleep_to);
    const WallClock::time_point now = WallClock::now();
    if (first && sleep_to == to_us && pace_.may_run_ahead(target, now)) return;
    if (!first && now >= target) break;
    const Woken woken = device_.sleep_until(machine, target);
    if (woken == Woken::kStop) return;
    if (woken == Woken::kInput) sleep_to = to_us;
  }
  // Late by more than kMaxLag for what the sleep was to end at: the stretch's
  // end, or `until` when nothing woke the host before.
  const WallClock::time_point now = WallClock::now();
  const WallClock::time_point due =
      std::min(pace_.wall_for(until), std::max(pace_.wall_for(to_us), now));
  if (now - due > kMaxLag) {
    pace_.anchor(now, until);
    device_.sound_jumped(machine, until);
  }
  quiet_.woke(until, pace_.emulated_at(now));
  pace_.woke(now);
}

void RealTimeCore::key_wait_step(Machine& machine) {
  machine.wait_until(next_refresh_start_us(machine.now_us()));
}

void RealTimeCore::resume(const Machine& machine) { resume_at(machine.now_us()); }

void RealTimeCore::resume_at(Micros emulated_us) {
  const WallClock::time_point now = WallClock::now();
  pace_.anchor(now, emulated_us);
  pace_.woke(now);
}

void RealTimeCore::hold_end(Machine& machine, const std::function<bool()>& done,
                            const std::function<std::uint64_t(std::uint64_t)>& show,
                            const std::function<void(WallClock::time_point)>& sleep) const {
  RealTimePace since_end = pace_;
  since_end.anchor(WallClock::now(), machine.now_us());
  while (!done()) {
    const std::uint64_t refresh = refresh_at(since_end.emulated_at(WallClock::now()));
    const std::uint64_t next = show(refresh);
    // No later than the longest sleep while the program runs, as a safety.
    const std::uint64_t wake_at = std::min(next, refresh + QuietSpan::kMaxRefreshes);
    sleep(since_end.wall_for(refresh_start_us(wake_at)));
  }
}

RealTimeCore::WallClock::duration RealTimeCore::behind(const Machine& machine,
                                                       WallClock::time_point now) const {
  const WallClock::time_point due = pace_.wall_for(machine.now_us());
  return now > due ? now - due : WallClock::duration::zero();
}

}  // namespace pc::host
