#include "platform/host/window/frame_presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/host/window/display_connection.h"
#include "platform/host/window/surface_presenter.h"
#include "platform/host/window/texture_presenter.h"

namespace pc::host {
namespace {

// True when the renderer draws with the CPU: SDL's own software renderer, or
// OpenGL through a software rasteriser (Mesa's llvmpipe, softpipe, swrast).
bool renderer_draws_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0)
    return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft) != nullptr) return true;
  return false;
}

}  // namespace

std::unique_ptr<FramePresenter> make_frame_presenter(SDL_Window* window) {
  // A renderer is tried only where it may reach a graphics card: one that
  // would draw in software costs far more memory than the surface.
  if (!renders_in_software(rendering_hints(window))) {
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer != nullptr && !renderer_draws_in_software(renderer))
      return std::make_unique<TexturePresenter>(renderer);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  }
  // The surface goes straight to the window system, not through the software
  // OpenGL just turned down.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window) != nullptr) return std::make_unique<SurfacePresenter>(window);
  // No surface either: whatever renderer SDL can make.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return nullptr;
  return std::make_unique<TexturePresenter>(renderer);
}

}  // namespace pc::host
