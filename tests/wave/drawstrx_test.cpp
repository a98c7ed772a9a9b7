// Draw_String: the column walk through the font, the wave offsets and the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/wave/text_columns.h"
#include "tests/wave/wave_fixture.h"
#include "wave/drawstrx.h"
#include "wave/wavedata.h"

namespace wave {
namespace {

class DrawString : public WaveMachine {
 protected:
  // Checks the page at `page` against the text columns from `start` on: every
  // column x shows its text column from row HeartPath[x] / 80 down, over the
  // background `bg` where pixels are 0 and past the end of the text.
  void expect_page(std::uint16_t page, const std::vector<TextColumn>& columns, int start,
                   std::uint8_t bg) {
    for (int x = 0; x < 320; ++x) {
      const int c = start + x;
      const int top = HeartPath[x] / 80;
      for (int y = 0; y < 200; ++y) {
        std::uint8_t want = bg;
        if (c < static_cast<int>(columns.size())) {
          const TextColumn& col = columns[c];
          if (y >= top && y < top + col.height && col.pixels[y - top] != 0)
            want = col.pixels[y - top];
        }
        ASSERT_EQ(pixel(page, x, y), want) << "screen column " << x << ", row " << y;
      }
    }
  }
  const std::vector<TextColumn> columns = text_columns(FONTDATA, ScrollText);
  const int T = static_cast<int>(columns.size());
};

TEST_F(DrawString, DrawsTheStoredTextFromEachKindOfStartColumn) {
  // 0: the first space at column 0; 5: inside the first space; 20: at a glyph
  // boundary; 233: inside the first letter; T - 1: the last column alone.
  for (const int start : {0, 5, 20, 233, 4000, T - 320, T - 1}) {
    SCOPED_TRACE(start);
    fill_page(16000, 0x33);
    EXPECT_EQ(Draw_String(FONTDATA, ScrollText, static_cast<std::uint16_t>(start), 16000), 0);
    expect_page(16000, columns, start, 0x33);
  }
}

TEST_F(DrawString, TheFirstLetterBeginsAtScreenColumn220) {
  Draw_String(FONTDATA, ScrollText, 0, 0);
  int first = -1;
  for (int x = 0; x < 320 && first < 0; ++x)
    for (int y = 0; y < 200; ++y)
      if (pixel(0, x, y) != 0) {
        first = x;
        break;
      }
  const std::uint8_t* w = glyph_record(FONTDATA, ScrollText[11]);
  int blank_columns = 0;  // leading transparent columns of the first letter
  while (blank_columns < w[1]) {
    bool any = false;
    for (int y = 0; y < w[2]; ++y) any |= w[3 + blank_columns * w[2] + y] != 0;
    if (any) break;
    ++blank_columns;
  }
  EXPECT_EQ(first, 220 + blank_columns);
}

TEST_F(DrawString, AtOrBeyondTheEndNothingIsDrawn) {
  for (const int start : {T, T + 1, 65535}) {
    SCOPED_TRACE(start);
    fill_page(0, 0x21);
    EXPECT_EQ(Draw_String(FONTDATA, ScrollText, static_cast<std::uint16_t>(start), 0), 0xFFFF);
    expect_page(0, {}, 0, 0x21);
  }
}

TEST_F(DrawString, WritesMapMaskOncePerColumnAndStopsAfterColumn319) {
  Draw_String(FONTDATA, ScrollText, 1000, 0);
  EXPECT_EQ(ColumnNum, 320);
  EXPECT_EQ(m.vga.sequencer.regs[2], 0x88) << "left at the plane of column 319";
  EXPECT_EQ(PlaneNum, 0x1102);
}

// A font of its own: 'A' 3 columns of 2 rows, 'B' 250 columns, the rest empty.
std::vector<std::uint8_t> small_font() {
  std::vector<std::uint8_t> font(3 + 512);
  for (int code = 0; code < 256; ++code) {
    const std::size_t at = font.size();
    font[3 + 2 * code] = static_cast<std::uint8_t>(at);
    font[4 + 2 * code] = static_cast<std::uint8_t>(at >> 8);
    font.push_back(static_cast<std::uint8_t>(code));
    const int w = code == 'A' ? 3 : code == 'B' ? 250 : 0;
    const int h = w == 0 ? 0 : 2;
    font.push_back(static_cast<std::uint8_t>(w));
    font.push_back(static_cast<std::uint8_t>(h));
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        font.push_back(static_cast<std::uint8_t>(y == 0 ? 1 + x % 200 : 0));
  }
  return font;
}

TEST_F(DrawString, EmptyRecordsTakeNoColumnsAndTheTextMayEndInsideTheScreen) {
  const std::vector<std::uint8_t> font = small_font();
  const std::uint8_t with_empty[] = {':', 'A', 'Z', ':', 'A', 0};
  const std::uint8_t plain[] = {'A', 'A', 0};
  fill_page(0, 0x44);
  EXPECT_EQ(Draw_String(font.data(), with_empty, 1, 0), 0);
  expect_page(0, text_columns(font.data(), plain), 1, 0x44);
}

TEST_F(DrawString, CutsAfter320ColumnsInsideAGlyph) {
  const std::vector<std::uint8_t> font = small_font();
  const std::uint8_t text[] = {'A', 'B', 'B', 0};  // 503 columns
  fill_page(0, 0);
  EXPECT_EQ(Draw_String(font.data(), text, 0, 0), 0);
  EXPECT_EQ(ColumnNum, 320);
  expect_page(0, text_columns(font.data(), text), 0, 0);
}

}  // namespace
}  // namespace wave
