/*
 * Scales each picture into the window's own surface and sends on as little as it can. The surface
 * last drawn on, its size and drawn_ decide between resending it as it is, redrawing everything
 * and updating only the changed bands.
 */
#include "platform/host/window/surface_presenter.h"

namespace pc::host {

void SurfacePresenter::present(const Picture& picture, bool changed) {
  if (picture.width <= 0 || picture.height <= 0) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A new surface (after a resize, or a fullscreen toggle) holds nothing yet.
  const bool resized = surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_;
  // drawn_ is cleared by window_resized(), which forces a redraw even when pointer and size look
  // the same.
  if (!changed && !resized && drawn_) {
    SDL_UpdateWindowSurface(window_);  // exposed: the surface still holds the picture
    return;
  }
  surface_ = surface;
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  const Rect dest = fit_four_by_three(surface->w, surface->h);
  if (dest.w <= 0 || dest.h <= 0) return;
  scaler_.configure(picture.width, picture.height, dest.w, dest.h);

  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // The fill wipes the old picture, so the scaler must forget it too; otherwise it would report
  // only the rows that differ and leave the rest black.
  if (resized || !drawn_) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    scaler_.forget();
  }
  // Both formats keep red, green and blue in the same low 24 bits, so the scaler can write its
  // pixels without conversion.
  const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                      surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  // Address of the rectangle's top left pixel: with dest at (100, 0) and 4 bytes a pixel it lies
  // 400 bytes in. Rows advance by pitch, which may exceed the width in bytes.
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::size_t>(dest.y) * static_cast<std::size_t>(surface->pitch) +
                 static_cast<std::size_t>(dest.x) * surface->format->BytesPerPixel;
  const std::vector<SharpScaler::Band>* bands = nullptr;
  if (direct) {
    bands = &scaler_.scale_changes(picture.pixels.data(), reinterpret_cast<std::uint32_t*>(pixels),
                                   surface->pitch / 4);
  } else {
    converted_.resize(static_cast<std::size_t>(dest.w) * static_cast<std::size_t>(dest.h));
    bands = &scaler_.scale_changes(picture.pixels.data(), converted_.data(), dest.w);
    for (const SharpScaler::Band& band : *bands) {
      SDL_ConvertPixels(dest.w, band.h, SDL_PIXELFORMAT_RGB888,
                        converted_.data() + static_cast<std::size_t>(band.y) * dest.w, dest.w * 4,
                        surface->format->format,
                        pixels + static_cast<std::size_t>(band.y) * surface->pitch, surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  drawn_ = true;
  // The black bars are new as well, and the bands cover only the picture's rectangle.
  if (resized) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // Only the bands of rows that changed go to the window system.
  rects_.clear();
  // Bands count rows from the top of the picture: with dest.y 60, band.y 120 is row 180 of the
  // window.
  for (const SharpScaler::Band& band : *bands)
    rects_.push_back(SDL_Rect{dest.x, dest.y + band.y, dest.w, band.h});
  if (!rects_.empty())
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

}  // namespace pc::host
