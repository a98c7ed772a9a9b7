// Where the picture goes on a 4:3 screen, for every host that shows it
// scaled (window, web page, recordings): the 4:3 rectangle inside an output,
// and the whole pre-scale factors of the sharp pipeline (nearest pixels by
// whole factors, then a smooth final scale).
#pragma once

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

}  // namespace pc::host
