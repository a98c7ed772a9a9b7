// wave's program variables (wave.cpp, palette.cpp) as they stand when the
// program is loaded, so that tests and benchmarks can start it, or a frame,
// afresh in one process. The units' own working state is set by each call.
#pragma once

#include <cstring>

#include "wave/palette.h"
#include "wave/wave.h"

namespace wave {

inline void reset_wave_to_load() {
  VisualPage = 0;
  HiddenPage = 0;
  ScrollCol = 0;
  Heart1_x = 135;
  Heart1_y = 50;
  Heart2_x = 618;
  Heart2_y = 835;
  std::memset(CurrentPal, 0, sizeof CurrentPal);
}

}  // namespace wave
