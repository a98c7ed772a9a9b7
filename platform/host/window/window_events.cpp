/*
 * Waits for the window's input or a point in wall-clock time, and passes what SDL delivers to the
 * handler given at construction. Where the display connection has a descriptor, the sleeps run
 * through one ppoll on it and on the stop signals' wake descriptor; otherwise SDL's own wait is
 * used. A wake only says that something may have come: the loops then drain SDL's queue and ask
 * stopping_ again before sleeping on.
 */
#include "platform/host/window/window_events.h"

#include <poll.h>

#include <chrono>
#include <thread>

#include "platform/host/run/stop_signals.h"

namespace pc::host {

void WindowEvents::sleep_until(WallClock::time_point target) {
  if (connection_.fd() < 0) {
    sleep_in_sdl_until(target);
    return;
  }
  // A target already past still looks at the connection: a host held behind
  // the wall clock (a recording waiting for its encoder) reads its input too.
  drain_if_due();
  while (!stopping_()) {
    // Events already queued need not make the descriptor readable, so a poll alone could sleep
    // past them.
    if (connection_.events_queued()) drain();
    const auto now = WallClock::now();
    // Asked again because a handler run by the drain above may have taken a quit.
    if (now >= target || stopping_()) return;
    if (wait_for_connection(target - now)) drain();
  }
}

bool WindowEvents::sleep_until_events(WallClock::time_point target) {
  // A target already past still looks at the input once: a host held behind
  // the wall clock (a recording waiting for its encoder) reads it too.
  if (WallClock::now() >= target) {
    SDL_Event event;
    const bool any = connection_.fd() < 0 ? SDL_PollEvent(&event) == 1
                                          : connection_.events_queued() ||
                                                wait_for_connection(WallClock::duration::zero());
    if (!any) return false;
    // The poll above took this event off SDL's queue, so the drain below would not see it.
    if (connection_.fd() < 0) handle_(event);
    drain();
    return true;
  }
  if (connection_.fd() < 0) {
    const auto now = WallClock::now();
    if (now >= target) return false;
    // Rounded up: 0.3 ms left gives a wait of 1 ms, where truncation would give 0 and return at
    // once, before the target.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(target - now).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 1) return false;
    handle_(event);
    drain();
    return true;
  }
  while (!stopping_()) {
    if (connection_.events_queued()) {
      drain();
      return true;
    }
    const auto now = WallClock::now();
    if (now >= target || stopping_()) return false;
    if (wait_for_connection(target - now)) {
      drain();
      return true;
    }
  }
  return false;
}

void WindowEvents::drain_if_due() {
  if (connection_.fd() < 0 || connection_.events_queued() ||
      wait_for_connection(WallClock::duration::zero()))
    drain();
}

void WindowEvents::drain() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle_(event);
}

bool WindowEvents::wait_for_connection(WallClock::duration wait) {
  pollfd fds[2] = {{connection_.fd(), POLLIN, 0}, {StopSignals::wake_fd(), POLLIN, 0}};
  // Without a wake descriptor the second entry is left out of the poll.
  const nfds_t n = StopSignals::wake_fd() >= 0 ? 2 : 1;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
  const timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  const int ready = ::ppoll(fds, n, &ts, nullptr);
  StopSignals::drain_wake();
  // A signal alone gives false, so the caller's loop comes round to stopping_. A hangup or error
  // counts as readable, which leads the caller to drain.
  return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void WindowEvents::sleep_in_sdl_until(WallClock::time_point target) {
  for (;;) {
    drain();
    if (stopping_()) return;
    const auto now = WallClock::now();
    if (now >= target) return;
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(target - now);
    // SDL waits in whole milliseconds and may overshoot, so it is asked for less: 16.7 ms left
    // becomes 16, and the wait 15. The last stretch under 2 ms is slept out by the thread, exactly
    // to the target.
    if (remaining.count() >= 2) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(remaining.count() - 1)) == 1)
        handle_(event);
    } else {
      std::this_thread::sleep_until(target);
    }
  }
}

}  // namespace pc::host
