// infoview's main block: the console, the logon intro once, the palette back
// on the blank screen, then the title menu for as long as the user comes back
// from a viewer; exit code 0 once the user quits from the menu.
#include "infoview/infoview.h"

#include <algorithm>

#include "infoview/intro.h"
#include "infoview/menu.h"
#include "infoview/palette.h"
#include "infoview/uncrunch.h"
#include "infoview/viewer.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "platform/vga_ports.h"

namespace infoview {

std::uint16_t Selection = 0;
std::uint8_t LastKey = 0;
std::int16_t ReturnToMenu = 0;
GlowString GlowText;
std::int16_t GlowLength = 0;
std::int16_t GlowIndex = 0;
std::int16_t GlowColumn = 0;

GlowString& GlowString::operator=(std::string_view text) {
  length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), kCapacity));
  std::copy_n(text.begin(), length, chars.begin());
  return *this;
}

void WaitRetrace() {
  while (pc::inp(pc::kInputStatus1) & pc::kVerticalRetrace) {
  }
  while (!(pc::inp(pc::kInputStatus1) & pc::kVerticalRetrace)) {
  }
}

void InitVariables() {
  Selection = 0;
  LastKey = 0;
  ReturnToMenu = 0;
  GlowText = GlowString();
  GlowLength = 0;
  GlowIndex = 0;
  GlowColumn = 0;
  SavedPalette.fill(0);
  TopLine = 0;
  InitUncrunch();
}

void InfoviewMain() {
  pc::ConsoleInit();
  PlayLogonIntro();
  pc::ClearScreen();
  FadeFromBlack(16);
  RunMenu();
  // RunMenu comes back either from a viewer (ReturnToMenu 1, LastKey 27) or
  // from the quit (LastKey 13); the flag is tested first, the key second.
  do {
    if (ReturnToMenu == 1) RunMenu();
  } while (LastKey != kEnter);
  pc::ProgramExit(0);
}

}  // namespace infoview
