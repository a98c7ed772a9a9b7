// The last picture a real-time host showed, and whether the display now
// shows another: for every host that presents frames (window, web page).
//
// In:  the adapter and the refresh number at a refresh start.
// Out: the picture, drawn only when it changed, and whether it differs from
//      the one shown before.
// In text mode the resolved screen's stamp (display.h) tells whether anything
// visible changed, a cursor blink only where a cursor shows: while it stands,
// nothing is drawn, so a program waiting at a text screen costs almost
// nothing. In the 256-colour mode every refresh is scanned out and compared.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/display.h"
#include "platform/host/picture/picture_changes.h"
#include "platform/vga.h"

namespace pc::host {

class FrameTracker {
 public:
  // True when the picture differs from the last one, or when there was none;
  // `force` draws it and reports a change whatever the display shows.
  bool update(const Vga& vga, std::uint64_t refresh, bool force = false);
  const Picture& shown() const { return shown_; }
  // The refresh of the last update(), and the first refresh after it whose
  // picture can differ while the adapter stays as it was then
  // (picture_changes.h).
  std::uint64_t looked_at() const { return looked_at_; }
  std::uint64_t next_change() const;

 private:
  Picture shown_, scratch_;
  TextScreen text_;
  std::uint64_t looked_at_ = 0;
  bool graphics_ = false;
  std::optional<std::uint64_t> shown_stamp_;  // of the text screen shown; none in graphics
};

}  // namespace pc::host
