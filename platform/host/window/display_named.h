// Whether the environment names a display (X11 or Wayland): the window host's
// first test, which needs neither SDL nor the window host's module loaded.
#pragma once

#include <cstdlib>
#include <string_view>

namespace pc::host {

// Why the window cannot open when no display is named.
inline constexpr std::string_view kNoDisplay =
    "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";

inline bool display_named() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace pc::host
