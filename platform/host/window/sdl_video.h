// SDL's start for the window host: its video on the displays the environment
// names, and only there (without a reachable one SDL would fall back to its
// offscreen driver and draw nowhere), and the window opened on it at its
// first size with something that draws in it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/host/run/host_entry.h"
#include "platform/host/window/frame_presenter.h"

namespace pc::host {

// Whether a window can open here: a display named, and SDL's video starting
// on it with a driver that shows something (offscreen and dummy draw
// nowhere). Leaves SDL as it found it.
Availability window_availability(const LaunchOptions& options, std::string& why);

// The window's size when it opens: 4:3, a whole number of 240-line steps,
// within three quarters of the screen.
void initial_window_size(int& w, int& h);

struct OpenWindow {
  SDL_Window* window = nullptr;
  std::unique_ptr<FramePresenter> presenter;
};

// Starts SDL's video and opens the window of `program`, titled with its
// name and with its icon where the installation has one (window_icon.h),
// hidden when `hidden` (for the host to show it fullscreen), with its
// presenter, its X display watched (x_display.h). No window, with `error`
// (one line) and SDL quit again, when any of it fails.
OpenWindow open_window(const std::string& program, bool hidden, std::string& error);

}  // namespace pc::host
