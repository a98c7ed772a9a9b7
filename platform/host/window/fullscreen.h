// The window's fullscreen: SDL's desktop fullscreen, a request to the window
// manager. Without one (a kiosk X session, x_display.h) that does nothing,
// so the window itself goes, without borders, over the whole display, and
// back to its place and size.
#pragma once

#include <SDL.h>

namespace pc::host {

class WindowFullscreen {
 public:
  explicit WindowFullscreen(SDL_Window* window) : window_(window) {}

  // Fullscreen on or off, the mouse pointer hidden while it is on.
  void toggle();

 private:
  void set_kiosk(bool on);

  SDL_Window* window_;
  bool kiosk_ = false;
  SDL_Rect windowed_{};  // the window's place and size before a kiosk fullscreen
};

}  // namespace pc::host
