// The last picture a real-time host showed, and whether the display now
// shows another: for every host that presents frames (window, web page).
//
// In:  the adapter and the refresh number at a refresh start.
// Out: the picture, scanned out only when it may have changed, and whether
//      it differs from the one shown before.
// In text mode the picture follows from the text page, the palette, the
// registers and the blink phases: while those stay as they were, the
// scan-out is skipped, so a program waiting at a text screen costs almost
// nothing. In the 256-colour mode every refresh is scanned out and compared.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/vga.h"

namespace pc::host {

class FrameTracker {
 public:
  // True when the picture differs from the last one, or when there was none;
  // `force` scans out and reports a change whatever the display shows.
  bool update(const Vga& vga, std::uint64_t refresh, bool force = false);
  const Picture& shown() const { return shown_; }

 private:
  Picture shown_, scratch_;
  std::vector<std::uint8_t> shown_signature_, signature_;
};

}  // namespace pc::host
