#include "platform/host/window/surface_presenter.h"

namespace pc::host {

void SurfacePresenter::present(const Picture& picture, bool changed) {
  if (picture.width <= 0 || picture.height <= 0) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const bool resized = surface->w != surface_w_ || surface->h != surface_h_;
  if (!changed && !resized && drawn_) {
    SDL_UpdateWindowSurface(window_);  // exposed: the surface still holds the picture
    return;
  }
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  const Rect dest = fit_four_by_three(surface->w, surface->h);
  if (dest.w <= 0 || dest.h <= 0) return;
  scaler_.configure(picture.width, picture.height, dest.w, dest.h);

  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (resized || !drawn_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                      surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (direct) {
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::size_t>(dest.y) * static_cast<std::size_t>(surface->pitch) +
                   static_cast<std::size_t>(dest.x) * 4;
    scaler_.scale(picture.pixels.data(), reinterpret_cast<std::uint32_t*>(pixels),
                  surface->pitch / 4);
  } else {
    converted_.resize(static_cast<std::size_t>(dest.w) * static_cast<std::size_t>(dest.h));
    scaler_.scale(picture.pixels.data(), converted_.data(), dest.w);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::size_t>(dest.y) * static_cast<std::size_t>(surface->pitch) +
                   static_cast<std::size_t>(dest.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(dest.w, dest.h, SDL_PIXELFORMAT_RGB888, converted_.data(), dest.w * 4,
                      surface->format->format, pixels, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  drawn_ = true;
  if (resized) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect r{dest.x, dest.y, dest.w, dest.h};
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
}

}  // namespace pc::host
