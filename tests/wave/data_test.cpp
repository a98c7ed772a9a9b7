// The stored data: every size, width, value range and text rule it promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "tests/wave/text_columns.h"
#include "wave/drawstrx.h"
#include "wave/wavedata.h"

namespace wave {
namespace {

TEST(FontData, HasTheTableAndARecordForEveryCodeInOrder) {
  // Records begin after 3 leading bytes and 256 two-byte offsets: 3 + 512 = 515.
  std::size_t at = 515;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    // Offsets are stored low byte first, and each must point exactly where the previous record
    // ended. A mismatch stops the test before the offset is relied on.
    ASSERT_EQ(FONTDATA[3 + 2 * code] | FONTDATA[4 + 2 * code] << 8, at);
    const std::uint8_t* g = FONTDATA + at;
    EXPECT_EQ(g[0], code);
    // Width and height are both zero or both nonzero; an empty glyph has no half-set size.
    EXPECT_EQ(g[1] == 0, g[2] == 0);
    // Code, width and height take 3 bytes, then one byte per pixel. An empty record is just those
    // 3 bytes.
    at += 3 + g[1] * g[2];
  }
  EXPECT_EQ(at, FONTDATASIZE);
}

TEST(FontData, Has46GlyphsOf23RowsAtTheirWidthsInShades249To255) {
  const std::string chars = " !'(),-.*?0123456789abcdefghijklmnopqrstuvwxyz";
  const int widths[] = {20, 9,  9,  16, 16, 9,  9,  9,  5,  18, 22, 15, 19, 17, 22, 20,
                        20, 22, 18, 20, 26, 21, 23, 24, 23, 22, 22, 25, 14, 15, 22, 23,
                        23, 23, 24, 21, 24, 22, 21, 25, 24, 25, 24, 22, 22, 23};
  // A character's position in `chars` is its index into `widths`, so unequal lengths would pair
  // wrong widths or read past the array.
  ASSERT_EQ(chars.size(), std::size(widths));
  int glyphs = 0;
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t* g = glyph_record(FONTDATA, static_cast<std::uint8_t>(code));
    const auto pos = chars.find(static_cast<char>(code));
    SCOPED_TRACE(code);
    if (pos == std::string::npos) {
      EXPECT_EQ(g[1], 0);
      continue;
    }
    ++glyphs;
    EXPECT_EQ(g[1], widths[pos]);
    EXPECT_EQ(g[2], 23);
    bool any = false;
    for (int k = 0; k < g[1] * g[2]; ++k) {
      const std::uint8_t p = g[3 + k];
      EXPECT_TRUE(p == 0 || p >= 249) << "pixel value " << int(p);
      any |= p != 0;
    }
    EXPECT_EQ(any, code != ' ') << "only the space is all transparent";
  }
  EXPECT_EQ(glyphs, 46);
}

TEST(ScrollTextData, Has557DrawableCharactersWithTheSpacingRules) {
  const std::string text(reinterpret_cast<const char*>(ScrollText));
  // The string constructor stops at the first zero byte, so this size also proves that no zero
  // comes earlier.
  ASSERT_EQ(text.size(), 557u);
  EXPECT_EQ(ScrollText[557], 0);
  for (char c : text)
    EXPECT_NE(std::string(" ()-169abcdefghijklmnopqrstuvwxyz").find(c), std::string::npos) << c;
  // Eleven spaces of 20 columns each put the first letter at text column 220.
  EXPECT_EQ(text.find_first_not_of(' '), 11u);
  EXPECT_EQ(text.size() - 1 - text.find_last_not_of(' '), 3u);
  EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 140);
  const auto T = text_width(FONTDATA, ScrollText);
  EXPECT_GT(T, 12000u);
  EXPECT_LT(T, 12500u);
}

TEST(HeartPathData, StaysInsideThePageAndMovesAtMost5Rows) {
  for (int x = 0; x < 320; ++x) {
    // An entry is a byte offset, the row times 80 bytes, so dividing by 80 gives the top row of
    // the glyph column.
    ASSERT_EQ(HeartPath[x] % 80, 0);
    EXPECT_GE(HeartPath[x] / 80, 64);
    // Glyphs are 23 rows high. The lowest sampled top row, 167 at column 132, meets this bound
    // exactly: 167 + 23 = 190.
    EXPECT_LE(HeartPath[x] / 80 + 23, 190);
    if (x > 0) {
      EXPECT_LE(std::abs(HeartPath[x] / 80 - HeartPath[x - 1] / 80), 5) << x;
    }
  }
  EXPECT_EQ(HeartPath[0], 115 * 80);
  EXPECT_EQ(HeartPath[132], 167 * 80);
  EXPECT_EQ(HeartPath[222], 64 * 80);
  EXPECT_EQ(HeartPath[319], 163 * 80);
}

TEST(SineData, Is256SinOver1280EntriesWithCosineAt256) {
  // 1280 is a full turn of 1024 plus a quarter, so a cosine can be read as Sine[i + 256] for i up
  // to 1023 without wrapping the index.
  for (int i = 0; i < 1280; ++i)
    ASSERT_EQ(Sine[i], std::lround(256 * std::sin(2 * M_PI * i / 1024))) << i;
  EXPECT_EQ(Sine[256], 256);
  EXPECT_EQ(Sine[768], -256);
}

TEST(HeartData, IsACircularGlowWithLetteringInValue1) {
  // `rim` starts above the allowed range, so the first glow pixel replaces it.
  int lettering = 0, peak = 0, rim = 99;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const int v = TINYHEARTDATA[64 * y + x];
      // Distance is measured from the pixel's centre to the middle of the picture at (32, 32),
      // which lies between four pixels.
      const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
      // Lettering is sorted out first: its value 1 lies inside the disc but doesn't follow the
      // glow's slope.
      if (v == 1) {
        ++lettering;
        EXPECT_TRUE(y >= 20 && y <= 38 && x >= 7 && x <= 56);
      } else if (v == 0) {
        EXPECT_GT(r, 31);
      } else {
        EXPECT_GE(v, 12);
        EXPECT_LE(v, 39);
        // The glow falls by 0.84 per pixel of distance: at r = 10 about 30.6, at r = 31 about 13,
        // which is where the rim value comes from.
        EXPECT_NEAR(v, 39 - 0.84 * r, 1.5);
        peak = std::max(peak, v);
        rim = std::min(rim, v);
      }
    }
  EXPECT_GT(lettering, 100);
  EXPECT_EQ(peak, 39);
  EXPECT_TRUE(rim == 12 || rim == 13) << rim;
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(TINYHEARTDATA[k], 0) << "row 0";
    EXPECT_EQ(TINYHEARTDATA[64 * k], 0) << "column 0";
  }
}

TEST(ZelData, Is20RowsOfBlockArtWithBlankFirstAndLastRows) {
  const std::set<int> chars = {0x20, 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE};
  const std::set<int> attrs = {0x03, 0x05, 0x06, 0x07, 0x0B, 0x0D, 0x0E, 0x0F,
                               0x30, 0x3B, 0x3E, 0x50, 0x5D, 0x6E, 0x70};
  std::set<int> letters;
  // 20 rows of 80 cells, each a character byte followed by its attribute byte.
  for (int cell = 0; cell < 1600; ++cell) {
    const int ch = zel[2 * cell], attr = zel[2 * cell + 1];
    const int row = cell / 80;
    if (row == 0 || row == 19) {
      EXPECT_EQ(ch, 0x20);
      EXPECT_EQ(attr, 0x0F);
    }
    // Anything that isn't a space or block character must be a letter, and the set lets the final
    // check limit the picture to two different ones.
    if (!chars.count(ch)) {
      EXPECT_TRUE(std::isalpha(ch)) << "cell " << cell;
      letters.insert(ch);
    }
    EXPECT_TRUE(attrs.count(attr)) << "cell " << cell << " attribute " << attr;
  }
  EXPECT_LE(letters.size(), 2u);
}

TEST(EndTextData, IsTwoLinesOf21And35CharactersEndingInDollar) {
  EXPECT_EQ(EndText[21], 0x0D);
  EXPECT_EQ(EndText[22], 0x0A);
  // 21 characters, CR and LF, then 35 characters from 23 to 57 put the '$' at 58. DOS ends a
  // printed string at the first '$', so the loop allows none before it.
  EXPECT_EQ(EndText[58], '$');
  for (int i = 0; i < 58; ++i) {
    if (i == 21 || i == 22) continue;
    EXPECT_GE(EndText[i], 0x20) << i;
    EXPECT_NE(EndText[i], '$') << i;
  }
}

TEST(PaletteData, IsTheRedRampTheBlueTraceAndTheFontShades) {
  for (int e = 0; e < 256; ++e) {
    SCOPED_TRACE(e);
    // Entries that match no case below, 65 to 248, must be black.
    int r = 0, g = 0, b = 0;
    if (e < 64) r = e;
    if (e == 64) b = 1;
    if (e >= 249) {
      // Red and green climb in steps of 8, from 12 at entry 249 to 60 at entry 255. Blue follows
      // no even step, so its values are listed.
      r = g = 12 + 8 * (e - 249);
      b = std::array{39, 43, 52, 56, 56, 59, 60}[e - 249];
    }
    EXPECT_EQ(PALETTEDATA[3 * e], r);
    EXPECT_EQ(PALETTEDATA[3 * e + 1], g);
    EXPECT_EQ(PALETTEDATA[3 * e + 2], b);
  }
}

}  // namespace
}  // namespace wave
