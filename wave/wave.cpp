// WAVE: start, frame loop, sprites and exit of the credits scroller.
#include "wave/wave.h"

#include <algorithm>
#include <iterator>

#include "platform/pc.h"
#include "platform/vga.h"
#include "platform/vga_ports.h"
#include "wave/bitmap.h"
#include "wave/drawstrx.h"
#include "wave/modex.h"
#include "wave/palette.h"

namespace wave {

// Two pages take turns: RefreshScreen shows the one finished last time, draws into the other and
// swaps their offsets. The fades call it too, so text and sprites already move during the fade-in.
// Start must therefore set the mode and both offsets before the first fade.
std::uint16_t VisualPage = 0;
std::uint16_t HiddenPage = 0;
std::uint16_t ScrollCol = 0;

std::uint16_t Heart1_x = 135;
std::uint16_t Heart1_y = 50;
std::uint16_t Heart2_x = 618;
std::uint16_t Heart2_y = 835;

// Index 1023 lands on Sine[1279], the last entry.
const std::int16_t* const Cosine = Sine + 256;

namespace {

// The high half of the 32-bit product: rounds towards minus infinity.
std::uint16_t high_word(std::int32_t product) { return static_cast<std::uint16_t>(product >> 16); }

}  // namespace

void InitVariables() {
  VisualPage = 0;
  HiddenPage = 0;
  ScrollCol = 0;
  Heart1_x = 135;
  Heart1_y = 50;
  Heart2_x = 618;
  Heart2_y = 835;
  std::fill(std::begin(CurrentPal), std::end(CurrentPal), 0);
  ModeXWidth = 0;
  ModeXHeight = 0;
  Scrw = 0;
  ModeXLogWidth = 0;
  Mode = 0;
  Plane = 0;
  Source = nullptr;
  Target = 0;
  TempRow = 0;
  ColumnNum = 0;
  PlaneNum = 0;
}

void DrawHearts() {
  // Table values span -256 to 256, so X runs from 0 to 256 (256 * 0x8000 >> 16 is 128, plus 128)
  // and Y from 0 to 136; the 64x64 sprite just fits 320x200.
  std::uint16_t X = static_cast<std::uint16_t>(high_word(Cosine[Heart1_x] * 0x8000) + 128);
  std::uint16_t Y = static_cast<std::uint16_t>(high_word(Sine[Heart1_y] * 0x4400) + 68);
  add_bitmap(X, Y, HiddenPage, 64, 64, TINYHEARTDATA);
  // The mask wraps the index: 1020 + 10 gives 6.
  Heart1_x = (Heart1_x + 10) & 0x3FF;
  Heart1_y = (Heart1_y + 8) & 0x3FF;

  X = static_cast<std::uint16_t>(high_word(Cosine[Heart2_x] * 0x8000) + 128);
  Y = static_cast<std::uint16_t>(high_word(Sine[Heart2_y] * 0x4400) + 68);
  add_bitmap(X, Y, HiddenPage, 64, 64, TINYHEARTDATA);
  Heart2_x = (Heart2_x + 11) & 0x3FF;
  Heart2_y = (Heart2_y + 13) & 0x3FF;
}

bool RefreshScreen() {
  // Sitting out a retrace already in progress lets the second wait catch the start of a new one.
  while (pc::inp(pc::kInputStatus1) & pc::kVerticalRetrace) {
  }
  pc::outpw(pc::kCrtcIndex, static_cast<std::uint16_t>((VisualPage & 0xFF00) | 0x0C));
  // For page 16000 (0x3E80) the two writes are 0x3E0C and 0x800D.
  pc::outpw(pc::kCrtcIndex, static_cast<std::uint16_t>(VisualPage << 8 | 0x0D));
  // Until this retrace the old page is still on display; clearing it sooner would show.
  while (!(pc::inp(pc::kInputStatus1) & pc::kVerticalRetrace)) {
  }
  // With four planes enabled, 8000 words clear 64000 pixels.
  pc::outpw(pc::kSequencerIndex, 0x0F02);
  pc::rep_stosw(VGASeg, HiddenPage, 0, 8000);
  const std::uint16_t r = Draw_String(FONTDATA, ScrollText, ScrollCol, HiddenPage);
  ScrollCol = static_cast<std::uint16_t>(ScrollCol + 3);
  DrawHearts();
  const std::uint16_t drawn = HiddenPage;
  HiddenPage = VisualPage;
  VisualPage = drawn;
  return r != 0;
}

namespace {

// Frames until the end of the text or a waiting key.
void MainLoop() {
  for (;;) {
    if (RefreshScreen()) return;
    std::uint8_t ch = 0;
    if (pc::int21_direct_input(ch)) return;  // the character is dropped
  }
}

}  // namespace

void Start() {
  Set_X_Mode(0, 320);
  VisualPage = 0;
  HiddenPage = 16000;
  fade_to(CurrentPal, PALETTEDATA);
  MainLoop();
  fade_out();  // AllDone
  pc::int10_set_mode(0x03);
  // Copied after the mode set, which clears text memory.
  pc::rep_movsb(pc::kTextSegment, 0, zel, sizeof zel);
  pc::int10_set_cursor_position(0, 21, 0);
  pc::int21_print_string(EndText);
  pc::int21_exit(0);
}

}  // namespace wave
