/*
 * Finds the next refresh that starts a new blink phase, taking the nearer one when cursor and
 * attributes both blink.
 */
#include "platform/host/picture/picture_changes.h"

#include <algorithm>

namespace pc::host {

std::uint64_t next_picture_change(bool graphics, const TextScreen& screen, std::uint64_t refresh,
                                  bool cursor_phases) {
  if (graphics) return kNoPictureChange;
  std::uint64_t next = kNoPictureChange;
  // Strictly later: with a half period of 16, refresh 16 gives 32.
  if (cursor_phases && screen.cursor.enabled)
    next = (refresh / kCursorBlinkHalfPeriod + 1) * kCursorBlinkHalfPeriod;
  if (screen.blinking)
    next = std::min(next, (refresh / kAttributeBlinkHalfPeriod + 1) * kAttributeBlinkHalfPeriod);
  return next;
}

}  // namespace pc::host
