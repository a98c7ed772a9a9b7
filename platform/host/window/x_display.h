// What the window host asks of the X display beneath SDL's X11 driver.
//
// Whether a window manager runs: without one (a kiosk X session) SDL's
// fullscreen, a request to the window manager, does nothing, so the host
// sizes the window itself.
//
// The connection, watched for what Xlib would otherwise end the process for
// (exit 1, with its own raw text):
// - the connection lost (the window's client killed, as xkill and xdotool
//   windowkill do, or the X server gone): Xlib's IO error handler must not
//   return, so it ends the run there and then through end_run_now()
//   (emergency_end.h): the run's files are written, status 130, one line;
// - the window destroyed by another client: the requests on it fail with
//   BadWindow or BadDrawable, which is only noted (x_window_gone()); the
//   host then ends the run as a closed window.
// Xlib is reached through the library SDL has already loaded, so no build
// or run dependency is added; with another driver nothing is watched.
#pragma once

#include <SDL.h>

namespace pc::host {

// Watches the X connection of `window` (nothing when it is not on X11),
// once its renderer is made (which may make the X window anew).
void watch_x_display(SDL_Window* window);

// True once a request has met the watched window destroyed.
bool x_window_gone();

// False when the window is on X and no window manager runs there (none has
// taken the root window's redirection of its children); true otherwise.
bool window_manager_runs(SDL_Window* window);

}  // namespace pc::host
