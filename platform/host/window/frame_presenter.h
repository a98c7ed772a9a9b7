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

#include "platform/display.h"

namespace pc::host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle inside an out_w x out_h output, centred.
Rect fit_four_by_three(int out_w, int out_h);

// Whole pre-scale factors for a picture of pic_w x pic_h shown in `dest`: the
// least factors that reach the rectangle's size in each direction, at least 1,
// and no larger than the renderer's largest texture allows.
struct Prescale {
  int x = 1, y = 1;
  friend bool operator==(const Prescale&, const Prescale&) = default;
};
Prescale prescale_for(int pic_w, int pic_h, Rect dest, int max_texture_w, int max_texture_h);

class FramePresenter {
 public:
  explicit FramePresenter(SDL_Renderer* renderer);
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // Uploads the picture and presents it.
  void show(const Picture& picture);
  // Presents the last picture again (the window was resized or exposed).
  void redraw();
  // The renderer lost its render targets: rebuild them at the next draw.
  void reset();

  bool has_picture() const { return source_ != nullptr; }

 private:
  void draw();
  void drop_textures();

  SDL_Renderer* renderer_;
  bool targets_supported_ = false;
  int max_texture_w_ = 4096, max_texture_h_ = 4096;
  SDL_Texture* source_ = nullptr;  // the picture, sampled with nearest pixels
  SDL_Texture* scaled_ = nullptr;  // the pre-scaled picture, sampled linearly
  int source_w_ = 0, source_h_ = 0;
  Prescale scale_;
  bool scaled_valid_ = false;      // scaled_ holds the current source
};

}  // namespace pc::host
