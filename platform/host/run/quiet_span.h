// How far a real-time host may sleep through the time it lets pass (for the
// real-time core, real_time_core.h).
//
// In:  the host's looks at the display (at a refresh start, with the refresh
//      at which that picture can next change: picture_changes.h), the
//      Machine's wait (machine.h) and the run's next event.
// Out: the emulated time, not before the end of the stretch at hand, up to
//      which nothing that the host shows or plays can change.
// While the program waits and no key has been typed, the adapter and the
// speaker stay as they are, so the picture changes only at blink phases and
// the sound not at all. A host then sleeps until the earliest of: the next
// refresh whose picture can differ, the end of the program's wait, the run's
// next event (a scripted key, a shot) and its own input. Only a look made
// after the program's last turn allows it: what the program drew is shown
// first. The Machine still goes through every refresh and every moment the
// program sees, only in one go once the host wakes: the program cannot tell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace pc {
class Machine;
}

namespace pc::host {

class QuietSpan {
 public:
  // A host sleeps no longer than this at a time (about a second).
  static constexpr std::uint64_t kMaxRefreshes = 70;

  // The host looked at the display at the refresh starting now; with the
  // adapter left alone, its picture next changes at refresh `next_change`.
  void looked(const Machine& machine, std::uint64_t next_change);

  // Emulated time is about to pass to `to_us`: how far it may pass with the
  // host asleep. `next_event_us` is the run's next event.
  Micros until(const Machine& machine, Micros to_us, Micros next_event_us) const;

  // The refresh starting now shows the picture last looked at: the host need
  // not look at it.
  bool unchanged_now(const Machine& machine) const;

  // The host woke from a sleep meant to last to `until_us`, when the wall
  // clock had reached emulated time `reached_us`: the stretches up to the
  // earlier of the two are slept through already.
  void woke(Micros until_us, Micros reached_us) { slept_to_us_ = std::min(until_us, reached_us); }
  // The stretch ending at `to_us` needs no sleep: the Machine goes through it
  // in one go.
  bool slept_through(Micros to_us) const { return to_us <= slept_to_us_; }
  // Keys that came during a sleep are typed once the Machine has reached the
  // moment they came at, not while it goes through what was slept through.
  bool keys_due(const Machine& machine) const;

 private:
  // The last look holds: nothing but time has passed since.
  bool holds(const Machine& machine) const;

  std::optional<Micros> looked_us_;
  std::uint64_t next_change_ = 0;
  Micros slept_to_us_ = 0;
};

}  // namespace pc::host
