/*
 * Derives the speed of emulated time from the display's frame rate and keeps a frame tick where
 * vsync does not do the waiting. The constructor settles rate, speed and period once from the
 * picture; wait_for_frame() then only moves next_frame_ on.
 */
#include "platform/host/window/display_sync.h"

#include <chrono>

#include "platform/clock.h"
#include "platform/host/window/window_events.h"
#include "platform/host/window/window_picture.h"

namespace pc::host {
namespace {

constexpr double kAssumedDisplayHz = 60;

double frame_rate(const WindowPicture& picture) {
  return picture.display_hz() > 0 ? picture.display_hz() : kAssumedDisplayHz;
}

double pace_speed(const LaunchOptions& options, const WindowPicture& picture) {
  if (options.sync != DisplaySync::kDisplay) return options.speed;
  // Frames per second times the card's refresh period in seconds: a 60 Hz display with a 70 Hz
  // card would give about 0.857.
  return frame_rate(picture) * static_cast<double>(kRefreshNumeratorUs) /
         static_cast<double>(kRefreshDenominator) / 1e6;
}

}  // namespace

DisplayPace::DisplayPace(const LaunchOptions& options, const WindowPicture& picture)
    : on_(options.sync == DisplaySync::kDisplay),
      speed_(pace_speed(options, picture)),
      paced_by_vsync_(picture.display_hz() > 0 && picture.vsync()),
      frame_period_(std::chrono::duration_cast<WallClock::duration>(
          std::chrono::duration<double>(1.0 / frame_rate(picture)))) {}

void DisplayPace::wait_for_frame(WindowEvents& events) {
  if (paced_by_vsync_) return;
  const WallClock::time_point now = WallClock::now();
  next_frame_ += frame_period_;
  // More than one period behind, the tick restarts from now, so missed frames are not made up in a
  // burst.
  if (next_frame_ < now - frame_period_) next_frame_ = now;  // late: from now on
  events.sleep_until(next_frame_);
}

}  // namespace pc::host
