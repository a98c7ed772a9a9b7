// How a run in the window is stopped: the window closed, or destroyed from
// outside (x_display.h), or SDL's quit, ends it with status 130 (128 +
// SIGINT); a stop signal is the Run's to act on.
#pragma once

#include <SDL.h>

namespace pc::host {

class WindowClose {
 public:
  // SDL's quit and the window's close.
  void on_event(const SDL_Event& event);
  // A quit, or a stop signal pending.
  bool stopping();
  bool quit() const { return quit_; }
  [[noreturn]] void stop() const;
  // A quit stops the run here; a stop signal is left to the Run.
  void stop_if_quit() {
    if (stopping() && quit_) stop();
  }

 private:
  bool quit_ = false;
  bool closed_by_user_ = false;
  bool window_gone_ = false;
};

}  // namespace pc::host
