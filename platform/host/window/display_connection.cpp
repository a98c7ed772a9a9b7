/*
 * Looks beneath SDL at the window system to answer two separate questions. DisplayConnection takes
 * the connection's descriptor once, when it is built, and later reports events that have already
 * left the socket. rendering_hints() gathers facts from SDL, the environment, /dev/dri and the X
 * server, and renders_in_software() judges by those facts alone, so it can be called with made-up
 * hints. Client library functions are looked up at run time among the libraries already loaded.
 */
#include "platform/host/window/display_connection.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace pc::host {
namespace {

// Unset, empty and "0" count as off; any other text, even "false", counts as on.
bool set_and_not_zero(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

// A function of a library that SDL has already loaded; null when it has not.
void* loaded_function(const char* library, const char* name) {
  // RTLD_NOLOAD yields a handle only for a library already in the process. The dlclose() below
  // gives back just this extra reference, so the function stays valid while SDL keeps the library
  // loaded.
  void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  void* f = dlsym(handle, name);
  dlclose(handle);
  return f;
}

bool wm_info(SDL_Window* window, SDL_SysWMinfo& info) {
  // SDL reads the version before it fills the rest, so it must be set first.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
}

bool has_render_node() {
  std::error_code ec;
  // With the error code, a missing /dev/dri gives an empty range instead of an exception, and the
  // answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

}  // namespace

DisplayConnection::DisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  // Without window information fd_ stays -1 and the X11 pointers null, which events_queued()
  // allows for.
  if (!wm_info(window, info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
    fd_ = ConnectionNumber(info.info.x11.display);
    x11_display_ = info.info.x11.display;
    x11_events_queued_ =
        reinterpret_cast<int (*)(void*, int)>(loaded_function("libX11.so.6", "XEventsQueued"));
  }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display != nullptr) {
    using GetFd = int (*)(wl_display*);
    if (auto get_fd =
            reinterpret_cast<GetFd>(loaded_function("libwayland-client.so.0", "wl_display_get_fd")))
      fd_ = get_fd(info.info.wl.display);
  }
#endif
}

bool DisplayConnection::events_queued() const {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
  // XEventsQueued(display, QueuedAlready): Xlib's own queue, without I/O.
  constexpr int kQueuedAlready = 0;
  return x11_events_queued_ != nullptr && x11_events_queued_(x11_display_, kQueuedAlready) > 0;
}

bool renders_in_software(const RenderingHints& hints) {
  if (hints.software_forced) return true;
  // X11 needs both: direct rendering from the server and a render node on this machine. One
  // without the other still means drawing with the CPU.
  if (hints.video_driver == "x11") return !hints.x11_direct_rendering || !hints.render_node;
  if (hints.video_driver == "wayland" || hints.video_driver == "KMSDRM") return !hints.render_node;
  if (hints.video_driver == "offscreen" || hints.video_driver == "dummy") return true;
  return false;  // other systems: let the renderer say
}

RenderingHints rendering_hints(SDL_Window* window) {
  RenderingHints hints;
  // With no current driver the name stays empty, and renders_in_software() then answers false
  // unless software is forced.
  if (const char* driver = SDL_GetCurrentVideoDriver()) hints.video_driver = driver;
  const char* render_driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  hints.software_forced = set_and_not_zero("LIBGL_ALWAYS_SOFTWARE") ||
                          (render_driver != nullptr && std::strcmp(render_driver, "software") == 0);
  hints.render_node = has_render_node();
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (hints.video_driver == "x11" && wm_info(window, info) && info.subsystem == SDL_SYSWM_X11) {
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    if (auto query =
            reinterpret_cast<QueryExtension>(loaded_function("libX11.so.6", "XQueryExtension"))) {
      int op = 0, event = 0, error = 0;
      // Either extension is enough, and DRI2 is asked for only when DRI3 is absent. If the
      // function is not found, the hint keeps its default of true.
      hints.x11_direct_rendering = query(info.info.x11.display, "DRI3", &op, &event, &error) ||
                                   query(info.info.x11.display, "DRI2", &op, &event, &error);
    }
  }
#else
  (void)window;
#endif
  return hints;
}

}  // namespace pc::host
