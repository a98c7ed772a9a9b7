// infoview's program variables (infoview.cpp, palette.cpp, viewer.cpp) as
// they stand when the program is loaded, so that each test starts the
// program's units afresh in one process. The decoder's working state is set
// by each call.
#pragma once

#include "infoview/infoview.h"
#include "infoview/palette.h"
#include "infoview/viewer.h"

namespace infoview::test {

inline void reset_infoview_to_load() {
  Selection = 0;
  LastKey = 0;
  ReturnToMenu = 0;
  GlowText = GlowString{};
  GlowLength = 0;
  GlowIndex = 0;
  GlowColumn = 0;
  SavedPalette = {};
  TopLine = 0;
}

}  // namespace infoview::test
