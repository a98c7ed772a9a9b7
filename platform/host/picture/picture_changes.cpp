#include "platform/host/picture/picture_changes.h"

#include <algorithm>

namespace pc::host {

std::uint64_t next_picture_change(bool graphics, const TextScreen& screen, std::uint64_t refresh) {
  if (graphics) return kNoPictureChange;
  std::uint64_t next = kNoPictureChange;
  if (screen.cursor.enabled) next = (refresh / kCursorBlinkHalfPeriod + 1) * kCursorBlinkHalfPeriod;
  if (screen.blinking)
    next = std::min(next, (refresh / kAttributeBlinkHalfPeriod + 1) * kAttributeBlinkHalfPeriod);
  return next;
}

}  // namespace pc::host
