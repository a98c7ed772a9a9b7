// The scrolling viewer: ViewScreen over one of the three pictures.
#include "infoview/viewer.h"

#include "infoview/infoview.h"
#include "infoview/uncrunch.h"
#include "platform/console.h"

namespace infoview {

std::int16_t TopLine = 0;

void ViewScreen(const std::uint8_t* screen, std::uint16_t length, std::int16_t lowest) {
  pc::ClearScreen();
  TopLine = 1;
  do {
    // The whole picture again from its first byte, over what the screen shows.
    UncrunchScreen(screen, static_cast<std::int16_t>(80 * (TopLine - 1)), length);
    LastKey = pc::GetKey();
    if (LastKey == 0) {
      LastKey = pc::GetKey();
      if (LastKey == kUp) ++TopLine;
      if (LastKey == kDown) --TopLine;
      if (TopLine == lowest - 1) TopLine = lowest;
      if (TopLine == 2) TopLine = 1;
    }
  } while (LastKey != kEsc);
  pc::ClearScreen();
  ReturnToMenu = 1;
}

}  // namespace infoview
