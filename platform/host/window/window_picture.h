// The window's picture, in step with the monitor.
//
// In:  the display at each refresh start (after the start address is
//      latched), and what happens to the window.
// Out: presents (frame_presenter.h) at most as often as the monitor can
//      show, and only when the picture changed (frame_tracker.h: in text
//      mode, the resolved text screen's stamp) or the window needs it; the
//      presenter sends only the bands of rows that changed.
// After every change of the window the picture is presented again for a
// while, as the window system may take its time and, without a window
// manager, send no event when it is done.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/host/picture/frame_tracker.h"
#include "platform/host/run/real_time.h"
#include "platform/host/window/frame_presenter.h"

namespace pc {
class Vga;
}

namespace pc::host {

class WindowPicture {
 public:
  using WallClock = RealTimePace::WallClock;

  WindowPicture(SDL_Window* window, std::unique_ptr<FramePresenter> presenter);

  // A refresh began: presented when the monitor can show it and it is new
  // or the window needs it. True when the display was looked at.
  bool on_refresh(const Vga& vga, std::uint64_t refresh);
  // Scans out and presents the display when it shows something new, or
  // presents the last picture again when the window needs it (or `force`).
  // True when it presented.
  bool show_if_changed(const Vga& vga, std::uint64_t refresh, bool force);

  // What an event of the window (resized, uncovered, moved...) or of its
  // renderer (its targets lost) means for the picture.
  void on_event(const SDL_Event& event);
  // The window's size or state changed.
  void window_changed();
  // The next picture is presented whether or not it changed.
  void mark_dirty() { dirty_ = true; }
  // Nothing is to be presented again unless the display changes: the window
  // is neither dirty nor still settling after a change.
  bool settled(WallClock::time_point now) const { return !dirty_ && now >= redraw_until_; }
  // The first refresh after the last look whose picture can differ, the
  // adapter left alone (picture_changes.h).
  std::uint64_t next_change() const { return frames_.next_change(); }
  // When the picture needs a look again, with nothing else due: at the
  // monitor's next period while the window may still change, else later.
  WallClock::time_point next_look(WallClock::time_point now);

  const Picture& shown() const { return frames_.shown(); }
  // The display's refresh rate as it gives it (0: it gives none, as Xvfb),
  // and whether a present waits for its vertical blank.
  double display_hz() const { return display_hz_; }
  bool vsync() const { return presenter_->vsync(); }
  // Before the window goes: the presenter's renderer goes first.
  void close() { presenter_.reset(); }

 private:
  std::unique_ptr<FramePresenter> presenter_;
  FrameTracker frames_;
  double display_hz_ = 0;
  WallClock::duration monitor_period_{};
  WallClock::time_point next_present_{};
  WallClock::time_point redraw_until_{};
  bool dirty_ = true;
};

}  // namespace pc::host
