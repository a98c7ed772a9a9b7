// The window's events, waited for without spinning. A sleep is a poll on the
// display connection's descriptor (display_connection.h) and on the stop
// signals' pipe (stop_signals.h), so that input or a signal wakes the host at
// once, and SDL is asked for events only when the connection has some, not
// at every wake: a program that polls the retrace or waits for a key costs
// almost nothing. Without a descriptor, SDL's own event wait does the
// sleeping.
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/host/run/real_time.h"
#include "platform/host/window/display_connection.h"

namespace pc::host {

class WindowEvents {
 public:
  using WallClock = RealTimePace::WallClock;

  // `handle` takes each event; `stopping` tells when a sleep ends before its
  // time (a quit, a stop signal).
  WindowEvents(SDL_Window* window, std::function<void(const SDL_Event&)> handle,
               std::function<bool()> stopping)
      : connection_(window), handle_(std::move(handle)), stopping_(std::move(stopping)) {}

  // Sleeps until `target` or stopping(), handling events as they come.
  void sleep_until(WallClock::time_point target);
  // Sleeps until `target`, stopping() or the first events, which it handles;
  // true when events woke it.
  bool sleep_until_events(WallClock::time_point target);
  // Handles the events waiting, when some may be: for a program that polls
  // the keyboard every frame.
  void drain_if_due();
  // Handles every event waiting.
  void drain();

 private:
  // True when the connection became readable within `wait`; a stop signal
  // ends the wait too.
  bool wait_for_connection(WallClock::duration wait);
  void sleep_in_sdl_until(WallClock::time_point target);

  DisplayConnection connection_;
  std::function<void(const SDL_Event&)> handle_;
  std::function<bool()> stopping_;
};

}  // namespace pc::host
