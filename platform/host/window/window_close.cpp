/*
 * Gathers quit events, a lost X window and stop signals into one question, stopping(), and lets
 * stop() end the run by throwing RunStopped.
 */
#include "platform/host/window/window_close.h"

#include "platform/exit_status.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/window/x_display.h"
#include "platform/machine.h"

namespace pc::host {

void WindowClose::on_event(const SDL_Event& event) {
  if (event.type == SDL_QUIT) quit_ = true;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
    closed_by_user_ = quit_ = true;
}

bool WindowClose::stopping() {
  // Recorded for good, so later calls still report a stop.
  if (x_window_gone()) window_gone_ = quit_ = true;
  return quit_ || StopSignals::pending() != 0;
}

void WindowClose::stop() const {
  // The user's close takes precedence over a destroyed window.
  throw RunStopped{kExitInterrupted, closed_by_user_ ? "window closed"
                                     : window_gone_  ? "the window was destroyed"
                                                     : "interrupted"};
}

}  // namespace pc::host
