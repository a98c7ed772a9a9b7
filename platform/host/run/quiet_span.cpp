/*
 * Works out how far a host can sleep from its last look at the display: looked() notes the moment
 * and the next change, which until() and unchanged_now() use only while holds() finds that look
 * later than the program's last turn.
 */
#include "platform/host/run/quiet_span.h"

#include <algorithm>
#include <limits>

#include "platform/machine.h"

namespace pc::host {
namespace {

// The start of refresh `k`, kNever for none.
Micros refresh_start_or_never(std::uint64_t k) {
  // Guards the multiplication by the numerator: a `k` this large would overflow 64 bits and give a
  // moment far too early.
  return k >= std::numeric_limits<std::uint64_t>::max() / kRefreshNumeratorUs ? kNever
                                                                              : refresh_start_us(k);
}

}  // namespace

void QuietSpan::looked(const Machine& machine, std::uint64_t next_change) {
  looked_us_ = machine.now_us();
  next_change_ = next_change;
}

bool QuietSpan::holds(const Machine& machine) const {
  // A look at the same moment as the program's last turn came before it.
  return looked_us_ && *looked_us_ > machine.settled_since_us();
}

Micros QuietSpan::until(const Machine& machine, Micros to_us, Micros next_event_us) const {
  if (!holds(machine) || machine.speaker.playing_hz() > 0) return to_us;
  const Micros end =
      std::min({machine.program_resumes_us(), next_event_us, refresh_start_or_never(next_change_),
                refresh_start_us(refresh_at(to_us) + kMaxRefreshes)});
  // An event already due must not pull the end back before the stretch's own.
  return std::max(end, to_us);
}

bool QuietSpan::unchanged_now(const Machine& machine) const {
  return holds(machine) && machine.now_us() < refresh_start_or_never(next_change_);
}

bool QuietSpan::keys_due(const Machine& machine) const { return machine.now_us() >= slept_to_us_; }

}  // namespace pc::host
