#include "platform/host/window/window_picture.h"

#include <chrono>

namespace pc::host {
namespace {

constexpr double kAssumedMonitorHz = 60;
constexpr auto kRedrawFor = std::chrono::milliseconds(500);
constexpr auto kIdleLook = std::chrono::milliseconds(250);

}  // namespace

WindowPicture::WindowPicture(SDL_Window* window, std::unique_ptr<FramePresenter> presenter)
    : presenter_(std::move(presenter)) {
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_DisplayMode mode{};
  double hz = kAssumedMonitorHz;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    hz = display_hz_ = mode.refresh_rate;
  monitor_period_ = std::chrono::microseconds(static_cast<long>(1e6 / hz));
}

bool WindowPicture::on_refresh(const Vga& vga, std::uint64_t refresh) {
  const auto now = WallClock::now();
  if (now < next_present_) return false;  // the monitor could not show it
  if (now < redraw_until_) dirty_ = true;
  // Past the speed the monitor can follow, many refreshes come within one
  // of its periods: the picture is looked at no more often than presented.
  if (!show_if_changed(vga, refresh, false)) next_present_ = now + monitor_period_ / 2;
  return true;
}

bool WindowPicture::show_if_changed(const Vga& vga, std::uint64_t refresh, bool force) {
  const bool changed = frames_.update(vga, refresh, force);
  if (!changed && !dirty_) return false;
  presenter_->present(frames_.shown(), changed);
  dirty_ = false;
  // With vsync the present itself waits for the monitor, and the next may
  // come half a monitor period later. Without it, presents keep to the
  // monitor's rate on average.
  const auto now = WallClock::now();
  if (presenter_->vsync()) {
    next_present_ = now + monitor_period_ / 2;
  } else {
    next_present_ += monitor_period_;
    if (next_present_ < now - monitor_period_) next_present_ = now;
  }
  return true;
}

void WindowPicture::window_changed() {
  dirty_ = true;
  redraw_until_ = WallClock::now() + kRedrawFor;
}

void WindowPicture::on_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          presenter_->window_resized();
          window_changed();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          window_changed();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      presenter_->reset();
      dirty_ = true;
      break;
    default:
      break;
  }
}

WindowPicture::WallClock::time_point WindowPicture::next_look(WallClock::time_point now) {
  if (now >= redraw_until_) return now + kIdleLook;
  dirty_ = true;
  return now + monitor_period_;
}

}  // namespace pc::host
