// --sync=display: each refresh start presents its picture and waits for the
// display's next frame (its vsync, or a 60 Hz tick where the display gives
// no rate), so every refresh is shown once; emulated time then runs at the
// display's rate over the card's, and the sound with it.
#pragma once

#include "platform/host/options/options.h"
#include "platform/host/run/real_time.h"

namespace pc::host {

class WindowEvents;
class WindowPicture;

class DisplayPace {
 public:
  using WallClock = RealTimePace::WallClock;

  DisplayPace(const LaunchOptions& options, const WindowPicture& picture);

  bool on() const { return on_; }
  // Emulated time against the wall clock: --speed, or with --sync=display
  // one refresh of the card in each frame of the display.
  double speed() const { return speed_; }
  // A frame was just presented: without vsync, sleeps (reading the window's
  // events) until the next frame's tick.
  void wait_for_frame(WindowEvents& events);

 private:
  const bool on_;
  const double speed_;
  const bool paced_by_vsync_;
  const WallClock::duration frame_period_;
  WallClock::time_point next_frame_{};  // without vsync: the next frame's tick
};

}  // namespace pc::host
