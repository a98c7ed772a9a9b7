// The picture handed to the page: each new picture as RGBA bytes, and the
// text screen's text (for screen readers) when it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/picture/frame_tracker.h"

namespace pc {
class Vga;
}

namespace pc::host {

class PagePicture {
 public:
  // The picture at `refresh`, where it changed (or `force`).
  void present(const Vga& vga, std::uint64_t refresh, bool force);
  // Left alone, the refresh at which the picture next changes.
  std::uint64_t next_change() const { return frames_.next_change(); }

 private:
  FrameTracker frames_;
  std::vector<std::uint32_t> rgba_;
  std::string text_;  // as the page last had it
};

}  // namespace pc::host
