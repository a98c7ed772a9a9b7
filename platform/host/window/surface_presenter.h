// The picture pipeline of frame_presenter.h without a graphics card: the
// picture is scaled on the CPU (sharp_scaler.h) straight into the window's
// surface, black bars around it, and the surface handed to the window
// system: only the bands of rows that changed since the last present, both
// scaled and sent. No vsync: presents are paced by the host to the monitor's
// rate.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/host/picture/sharp_scaler.h"
#include "platform/host/window/frame_presenter.h"

namespace pc::host {

class SurfacePresenter final : public FramePresenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  void present(const Picture& picture, bool changed) override;
  bool vsync() const override { return false; }
  // A new surface may come at the same address and size: only the event tells.
  void window_resized() override { drawn_ = false; }

 private:
  SDL_Window* window_;
  SharpScaler scaler_;
  std::vector<std::uint32_t> converted_;  // when the surface is not 0xRRGGBB
  std::vector<SDL_Rect> rects_;
  const SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  bool drawn_ = false;
};

}  // namespace pc::host
