/*
 * Tells at each refresh whether the picture changed, by stamp in text mode and by pixels in
 * graphics, and keeps the state next_change works from.
 */
#include "platform/host/picture/frame_tracker.h"

#include <utility>

namespace pc::host {

bool FrameTracker::update(const Vga& vga, std::uint64_t refresh, bool force) {
  force = force || shown_.pixels.empty();
  looked_at_ = refresh;
  graphics_ = vga.graphics_mode();
  if (!graphics_) {
    resolve_text_screen(vga, refresh, text_);
    const std::uint64_t stamp = text_.picture_stamp();
    const bool same = shown_stamp_ == stamp;
    shown_stamp_ = stamp;
    if (same && !force) return false;
    draw_text_screen(text_, shown_);
    return true;
  }
  // Otherwise a return to text with the old stamp would count as unchanged and leave the graphics
  // picture in shown_.
  shown_stamp_.reset();
  scan_out(vga, refresh, scratch_);
  if (!force && scratch_.width == shown_.width && scratch_.height == shown_.height &&
      scratch_.pixels == shown_.pixels)
    return false;
  std::swap(scratch_, shown_);
  return true;
}

std::uint64_t FrameTracker::next_change() const {
  return next_picture_change(graphics_, text_, looked_at_);
}

}  // namespace pc::host
