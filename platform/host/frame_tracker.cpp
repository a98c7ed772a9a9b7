/*
 * Decides at each refresh whether there is a new picture to present. update() first compares a
 * byte signature of the text state, then, if that changed, scans out into scratch_ and compares
 * pixels. Both pairs of buffers are swapped, not copied, when the new one becomes the shown one.
 */
#include "platform/host/frame_tracker.h"

#include <utility>

namespace pc::host {
namespace {

// What the display shows in text mode, besides the picture's pixels: when
// this is unchanged, so is the picture, and the scan-out can be skipped.
void text_signature(const Vga& vga, std::uint64_t refresh, std::vector<std::uint8_t>& out) {
  out.clear();
  const auto page = visible_text_page(vga);
  const auto* cells = reinterpret_cast<const std::uint8_t*>(page.data());
  static_assert(sizeof(TextCell) == 2);
  out.insert(out.end(), cells, cells + sizeof page);
  const auto* dac = &vga.dac.entries[0][0];
  out.insert(out.end(), dac, dac + sizeof vga.dac.entries);
  out.insert(out.end(), vga.crtc.regs.begin(), vga.crtc.regs.end());
  out.insert(out.end(), vga.sequencer.regs.begin(), vga.sequencer.regs.end());
  out.insert(out.end(), vga.graphics.regs.begin(), vga.graphics.regs.end());
  out.push_back(vga.misc_output);
  out.push_back(static_cast<std::uint8_t>(blink_on(refresh) << 1 | cursor_blink_on(refresh)));
}

}  // namespace

bool FrameTracker::update(const Vga& vga, std::uint64_t refresh, bool force) {
  bool changed = force || shown_.pixels.empty();
  if (!vga.graphics_mode()) {
    // Taken even under `force`, so that the next refresh compares with the present state.
    text_signature(vga, refresh, signature_);
    if (signature_ != shown_signature_) {
      shown_signature_.swap(signature_);
      changed = true;
    }
  } else {
    // An empty signature matches no text screen, so the first text refresh after graphics is
    // scanned out.
    shown_signature_.clear();
    changed = true;
  }
  if (!changed) return false;
  scan_out(vga, refresh, scratch_);
  if (!force && scratch_.width == shown_.width && scratch_.height == shown_.height &&
      scratch_.pixels == shown_.pixels)
    return false;
  std::swap(scratch_, shown_);
  return true;
}

}  // namespace pc::host
