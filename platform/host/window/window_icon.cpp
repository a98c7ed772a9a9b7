// Icon file (PNG) -> ArgbImage -> an SDL surface -> SDL_SetWindowIcon, which
// keeps its own copy.
#include "platform/host/window/window_icon.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/host/formats/png_reader.h"

namespace pc::host {
namespace {

// Larger first: a window manager scales the icon down to what it shows.
constexpr const char* kIconSizes[] = {"128x128", "48x48"};
// Larger than any icon of ours; an X property of much more would fail.
constexpr int kMaxIconSide = 512;

std::filesystem::path icon_folder() {
  std::error_code failed;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return (exe.parent_path() / ".." / ZEL_ICON_DIR).lexically_normal();
}

}  // namespace

void set_window_icon(SDL_Window* window, std::string_view program) {
  const std::filesystem::path folder = icon_folder();
  if (folder.empty()) return;
  const std::string file = "zelpack-" + std::string(program) + ".png";
  for (const char* size : kIconSizes) {
    ArgbImage icon;
    std::string error;
    if (!read_png((folder / size / "apps" / file).string(), icon, error) ||
        icon.width > kMaxIconSide || icon.height > kMaxIconSide)
      continue;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return;
  }
}

}  // namespace pc::host
