/*
 * Places a 4:3 picture in an output and picks its whole enlargement factors; empty input gives the
 * type's defaults.
 */
#include "platform/host/picture/picture_geometry.h"

#include <algorithm>

namespace pc::host {

Rect fit_four_by_three(int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0) return {};
  Rect r;
  // Height decides here: 1920x1080 gives 1440x1080 at x 240.
  if (static_cast<long>(out_w) * 3 >= static_cast<long>(out_h) * 4) {
    r.h = out_h;
    r.w = std::min(out_w, static_cast<int>((static_cast<long>(out_h) * 4 + 1) / 3));
  } else {
    r.w = out_w;
    r.h = std::min(out_h, static_cast<int>((static_cast<long>(out_w) * 3 + 2) / 4));
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

Prescale prescale_for(int pic_w, int pic_h, Rect dest, int max_texture_w, int max_texture_h) {
  Prescale s;
  if (pic_w <= 0 || pic_h <= 0) return s;
  // Rounded up: 640 pixels shown 1440 wide give 3, before the texture limit.
  s.x = std::max(1, (dest.w + pic_w - 1) / pic_w);
  s.y = std::max(1, (dest.h + pic_h - 1) / pic_h);
  s.x = std::max(1, std::min(s.x, max_texture_w / pic_w));
  s.y = std::max(1, std::min(s.y, max_texture_h / pic_h));
  return s;
}

}  // namespace pc::host
