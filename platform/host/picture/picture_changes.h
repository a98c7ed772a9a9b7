// When a picture left alone changes: for a real-time host that sleeps while
// nothing it shows can change.
//
// In:  the display as resolved at one refresh (display.h), with the adapter
//      left as it is from then on.
// Out: the first later refresh whose picture can differ: the cursor's next
//      blink phase (every 16 refreshes) when a cursor shows, the attribute
//      blink's (every 32) when a cell blinks, none in the 256-colour mode or
//      when nothing blinks.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/display.h"

namespace pc::host {

inline constexpr std::uint64_t kNoPictureChange = std::numeric_limits<std::uint64_t>::max();

// `screen` is the text screen resolved at `refresh` (ignored in graphics).
// `cursor_phases` false: the host shows the cursor without its phases (a
// terminal's own cursor, which blinks by itself).
std::uint64_t next_picture_change(bool graphics, const TextScreen& screen, std::uint64_t refresh,
                                  bool cursor_phases = true);

}  // namespace pc::host
