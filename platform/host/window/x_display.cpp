#include "platform/host/window/x_display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "platform/exit_status.h"
#include "platform/host/run/emergency_end.h"

namespace pc::host {
namespace {

using IoErrorHandler = int (*)(Display*);
using ErrorHandler = int (*)(Display*, XErrorEvent*);

XID g_window = 0;
volatile bool g_gone = false;
ErrorHandler g_previous = nullptr;

int on_connection_lost(Display*) {
  end_run_now(kExitInterrupted,  // as a closed window
              "the connection to the display was lost (the window was killed, or the X server "
              "ended)");
}

int on_error(Display* display, XErrorEvent* error) {
  // Once the window is gone, every error concerns it (its GL drawable, its
  // input): none is worth ending the process for.
  if (g_gone) return 0;
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
      error->resourceid == g_window) {
    g_gone = true;
    return 0;
  }
  return g_previous != nullptr ? g_previous(display, error) : 0;
}

}  // namespace

void watch_x_display(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  const auto set_io =
      reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(::dlsym(xlib, "XSetIOErrorHandler"));
  const auto set_error =
      reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(::dlsym(xlib, "XSetErrorHandler"));
  if (set_io != nullptr && set_error != nullptr) {
    g_window = wm.info.x11.window;
    g_gone = false;
    set_io(on_connection_lost);
    const ErrorHandler previous = set_error(on_error);
    if (previous != on_error) g_previous = previous;
  }
  ::dlclose(xlib);  // SDL keeps it loaded
}

bool x_window_gone() { return g_gone; }

bool window_manager_runs(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return true;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return true;
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  const auto get_attributes =
      reinterpret_cast<GetAttributes>(::dlsym(xlib, "XGetWindowAttributes"));
  bool runs = true;
  XWindowAttributes root{};
  // A window manager is the one client that selects SubstructureRedirect on
  // the root window (X allows one at a time).
  if (get_attributes != nullptr &&
      get_attributes(wm.info.x11.display, DefaultRootWindow(wm.info.x11.display), &root) != 0)
    runs = (root.all_event_masks & SubstructureRedirectMask) != 0;
  ::dlclose(xlib);
  return runs;
}

}  // namespace pc::host
