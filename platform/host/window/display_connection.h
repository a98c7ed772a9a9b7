// What the window host asks of the window system's connection besides SDL's
// events: its descriptor, so that the host sleeps on it until input comes or
// the time is up (and asks SDL for events only then), and whether drawing
// through a renderer would reach a graphics card, so that a renderer that
// would draw in software (a software OpenGL under Xvfb, which costs some
// 70 MB) is never created just to be turned down.
#pragma once

#include <SDL.h>

#include <string>

namespace pc::host {

// The window's connection to the display server (X11 or Wayland).
class DisplayConnection {
 public:
  explicit DisplayConnection(SDL_Window* window);
  // Its descriptor; -1 when SDL does not say or the window system has none.
  int fd() const { return fd_; }
  // True when events wait where a poll on the descriptor does not see them:
  // in SDL's queue (pushed by SDL itself or another thread), or read from
  // the connection by the client library during a round trip (X11).
  bool events_queued() const;

 private:
  int fd_ = -1;
  void* x11_display_ = nullptr;
  int (*x11_events_queued_)(void*, int) = nullptr;
};

// What the choice of a renderer goes by.
struct RenderingHints {
  std::string video_driver;          // SDL's: "x11", "wayland", "KMSDRM", ...
  bool software_forced = false;      // LIBGL_ALWAYS_SOFTWARE set, or SDL told to render in software
  bool render_node = true;           // a DRM render node (/dev/dri/renderD*) is there
  bool x11_direct_rendering = true;  // the X server offers DRI3 or DRI2
};

// True when a renderer would draw with the CPU anyway: then the window's
// surface and the CPU scaler do the drawing.
bool renders_in_software(const RenderingHints& hints);

// The hints for this window, from SDL, the environment and the X server.
RenderingHints rendering_hints(SDL_Window* window);

}  // namespace pc::host
