// The picture pipeline of the window host.
//
// In:  a pc::Picture at the adapter's own resolution (720x400 in text mode,
//      320x200 in the 256-colour mode), 0xRRGGBB pixels.
// Out: the window's back buffer, presented: the picture at 4:3 in the largest
//      rectangle that fits the window, centred, with black bars around it.
// Why: a VGA monitor showed both modes across the same 4:3 tube, so their
//      pixels are not square (text pixels are taller than wide, 320x200 pixels
//      taller still), and the 4:3 size is rarely a whole multiple of the
//      picture. Scaling straight to it with nearest pixels makes rows and
//      columns of uneven width; scaling straight with linear filtering blurs.
//      So the picture goes through three steps:
//   1. upload into a streaming texture of the picture's size;
//   2. pre-scale with nearest pixels by whole factors (one across, one down)
//      into a render target at least as large as the 4:3 rectangle: every
//      source pixel becomes the same block;
//   3. scale that down to the 4:3 rectangle with linear filtering, which only
//      softens the block edges by less than one output pixel, and present.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/display.h"
#include "platform/host/picture/picture_geometry.h"

namespace pc::host {

// Shows pictures in a window. Two ways, one chosen when the window opens
// (make_frame_presenter): with a graphics card, the three steps run on it
// (texture_presenter.h); without one (SDL's software renderer, a software
// OpenGL such as Xvfb's), steps 2 and 3 run on the CPU in one pass
// (sharp_scaler.h) straight into the window's surface (surface_presenter.h),
// which costs far less than a software OpenGL.
class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // Presents `picture`; `changed` is false when it is the picture presented
  // last time (the window was resized or exposed).
  virtual void present(const Picture& picture, bool changed) = 0;
  // The renderer lost its render targets: rebuild them at the next present.
  virtual void reset() {}
  // The window's size changed (even to the same size again): SDL gives the
  // window a new surface, which the next present draws whole.
  virtual void window_resized() {}
  // True when a present waits for the monitor's vertical blank.
  virtual bool vsync() const = 0;
};

// nullptr (with SDL_GetError set) when the window can show nothing.
std::unique_ptr<FramePresenter> make_frame_presenter(SDL_Window* window);

}  // namespace pc::host
