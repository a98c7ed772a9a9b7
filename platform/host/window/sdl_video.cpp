#include "platform/host/window/sdl_video.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/host/window/display_named.h"
#include "platform/host/window/window_icon.h"
#include "platform/host/window/x_display.h"

namespace pc::host {
namespace {

// The picture as the monitor shows it when the window opens: 4:3, a whole
// number of 240-line steps, within most of the screen.
constexpr int kMinWindowHeight = 240, kWindowStep = 240;

const char* named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// A Wayland display's socket is there: without it libwayland would only
// print its complaint.
bool wayland_socket_exists(const char* display) {
  std::filesystem::path socket = display;
  if (socket.is_relative()) {
    const char* runtime = named("XDG_RUNTIME_DIR");
    if (runtime == nullptr) return false;
    socket = std::filesystem::path(runtime) / socket;
  }
  std::error_code ec;
  return std::filesystem::is_socket(socket, ec);
}

// Starts SDL's video on the displays named, and only there. False with `why`
// when none can be reached.
bool start_video(std::string& why) {
  // Our stop signals (stop_signals.h) end the run; SDL's would turn them into a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string drivers, displays;
  if (const char* x11 = named("DISPLAY")) {
    drivers = "x11";
    displays = std::string("DISPLAY=") + x11;
  }
  if (const char* wayland = named("WAYLAND_DISPLAY")) {
    if (wayland_socket_exists(wayland)) drivers += drivers.empty() ? "wayland" : ",wayland";
    displays += (displays.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") + wayland;
  }
  if (drivers.empty()) {
    why = "cannot reach the display " + displays;
    return false;
  }
  if (!named("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = "cannot reach the display " + displays;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver.empty()) {
    why = "SDL's video driver '" + driver + "' shows nothing on a display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  return true;
}

}  // namespace

Availability window_availability(const LaunchOptions&, std::string& why) {
  if (!display_named()) {
    why = kNoDisplay;
    return Availability::kNone;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return Availability::kHere;
  if (!start_video(why)) return Availability::kUnusable;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  return Availability::kHere;
}

void initial_window_size(int& w, int& h) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int height = kMinWindowHeight * 2;
  while (height + kWindowStep <= usable.h * 3 / 4 && (height + kWindowStep) * 4 / 3 <= usable.w)
    height += kWindowStep;
  while (height > kMinWindowHeight && (height > usable.h || height * 4 / 3 > usable.w))
    height -= kWindowStep;
  h = height;
  w = height * 4 / 3;
}

OpenWindow open_window(const std::string& program, bool hidden, std::string& error) {
  if (!display_named()) {
    error = kNoDisplay;
    return {};
  }
  if (!start_video(error)) return {};
  int w = 0, h = 0;
  initial_window_size(w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* window = SDL_CreateWindow(program.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window == nullptr) {
    error = std::string("no window: ") + SDL_GetError();
    SDL_Quit();
    return {};
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  std::unique_ptr<FramePresenter> presenter = make_frame_presenter(window);
  if (!presenter) {
    error = std::string("nothing can draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return {};
  }
  // Now that the renderer is made: for OpenGL, SDL makes the X window anew.
  watch_x_display(window);
  set_window_icon(window, program);
  return {window, std::move(presenter)};
}

}  // namespace pc::host
