// RefreshScreen: the page flip on the retrace, the clear, the draw order and
// the end-of-text result.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"
#include "tests/wave/text_columns.h"
#include "tests/wave/wave_fixture.h"
#include "tests/wave/wave_state.h"
#include "wave/drawstrx.h"
#include "wave/wavedata.h"

namespace wave {
namespace {

class Frame : public WaveMachine {
 protected:
  std::uint16_t crtc_start() const { return m.vga.crtc.start_address(); }
  const int T = static_cast<int>(text_width(FONTDATA, ScrollText));
};

TEST_F(Frame, TheFirstFrameShowsPage0AndDrawsPage16000ThenTheyTrade) {
  fill_page(16000, 0x99);  // junk the clear must remove
  EXPECT_FALSE(RefreshScreen());
  EXPECT_EQ(crtc_start(), 0);
  EXPECT_EQ(VisualPage, 16000);
  EXPECT_EQ(HiddenPage, 0);
  EXPECT_EQ(ScrollCol, 3);
  EXPECT_EQ(pixel(16000, 0, 0), 0) << "cleared";
  EXPECT_EQ(pixel(16000, 214, 88 + 32), TINYHEARTDATA[64 * 32 + 2]) << "first heart drawn";
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(0, x, y), 0) << "page 0 untouched";

  EXPECT_FALSE(RefreshScreen());
  EXPECT_EQ(m.vga.crtc.regs[0x0C], 0x3E);
  EXPECT_EQ(m.vga.crtc.regs[0x0D], 0x80);
  EXPECT_EQ(VisualPage, 0);
  EXPECT_EQ(HiddenPage, 16000);
}

TEST_F(Frame, FrameNStartsWithRefreshN) {
  for (int n = 1; n <= 5; ++n) {
    RefreshScreen();
    EXPECT_EQ(m.refresh(), static_cast<std::uint64_t>(n));
    EXPECT_TRUE(pc::in_vertical_retrace(m.now_us())) << "drawn inside the retrace";
  }
}

TEST_F(Frame, DrawsTheTextFirstAndAddsTheSpritesOverIt) {
  ScrollCol = 4000;  // text and both hearts share pixels here
  RefreshScreen();
  // The same frame by hand into the spare memory above the two pages, the
  // hearts back where they start and the mode as it stands.
  const std::uint16_t width = ModeXWidth, height = ModeXHeight, scrw = Scrw,
                      log_width = ModeXLogWidth, mode = Mode;
  reset_wave_to_load();
  ModeXWidth = width;
  ModeXHeight = height;
  Scrw = scrw;
  ModeXLogWidth = log_width;
  Mode = mode;
  ScrollCol = 4000;
  HiddenPage = 32000;
  fill_page(32000, 0);
  Draw_String(FONTDATA, ScrollText, 4000, 32000);
  DrawHearts();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(pixel(16000, x, y), pixel(32000, x, y)) << x << "," << y;
}

TEST_F(Frame, TheFrameAtTheEndOfTheTextDrawsOnlyTheSpritesAndReportsTheEnd) {
  ScrollCol = static_cast<std::uint16_t>(T - 3);
  EXPECT_FALSE(RefreshScreen());
  ASSERT_EQ(ScrollCol, T);
  EXPECT_TRUE(RefreshScreen());
  EXPECT_EQ(ScrollCol, T + 3);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_LT(pixel(0, x, y), 64) << "no glyph shade at " << x;
}

}  // namespace
}  // namespace wave
