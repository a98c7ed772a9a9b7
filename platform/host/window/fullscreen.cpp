/*
 * Switches the window in and out of fullscreen by one of two routes, chosen at each toggle by
 * whether a window manager runs. kiosk_ remembers the route SDL's own flags do not show, and
 * windowed_ holds what is needed to come back from it.
 */
#include "platform/host/window/fullscreen.h"

#include <algorithm>

#include "platform/host/window/sdl_video.h"
#include "platform/host/window/x_display.h"

namespace pc::host {

void WindowFullscreen::toggle() {
  const bool fullscreen =
      kiosk_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (window_manager_runs(window_))
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  else
    set_kiosk(!fullscreen);
  // `fullscreen` is the state before the switch, so the pointer returns when leaving.
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

void WindowFullscreen::set_kiosk(bool on) {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0)  // started fullscreen
    SDL_SetWindowFullscreen(window_, 0);
  if (on) {
    // Place and size are saved before the border goes and the window grows, or the way back would
    // be lost.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect bounds{0, 0, windowed_.w, windowed_.h};
    // A display index of -1, SDL's error value, becomes display 0.
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  } else {
    // Zero width means no kiosk fullscreen has saved a size yet.
    if (windowed_.w <= 0) {  // started fullscreen: the size it would have opened at
      initial_window_size(windowed_.w, windowed_.h);
      windowed_.x = windowed_.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    }
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
  }
  kiosk_ = on;
}

}  // namespace pc::host
