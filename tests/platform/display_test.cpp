// Scan-out: glyphs, the ninth column, colours through the DAC, blink, the
// cursor and the 256-colour addressing.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display.h"
#include "platform/pc.h"
#include "tests/platform/platform_fixture.h"

namespace pc {
namespace {

class DisplayTest : public test::PoweredOn {
 protected:
  void put_cell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    m.vga.text[2 * (row * 80 + col)] = ch;
    m.vga.text[2 * (row * 80 + col) + 1] = attr;
  }
  // Scans the adapter out as it stands at `refresh`; the pixel reads below
  // look at that picture.
  void scan(std::uint64_t refresh = 1) { scan_out(m.vga, refresh, picture); }
  // Mode 13h unchained as Mode X programs do: chain-4 off, CRTC unlocked,
  // doubleword off, byte mode on.
  void unchain_mode_13h() {
    int10_set_mode(0x13);
    outpw(0x3C4, 0x0604);
    outp(0x3D4, 0x11);
    outp(0x3D5, inp(0x3D5) & 0x7F);
    outpw(0x3D4, 0x0014);
    outpw(0x3D4, 0xE317);
  }
  std::uint32_t text_pixel(int row, int col, int x, int y) {
    EXPECT_EQ(picture.width, kTextWidth);
    return picture.pixels[(row * 16 + y) * kTextWidth + col * 9 + x];
  }
  std::uint32_t graphics_pixel(int x, int y) {
    EXPECT_EQ(picture.width, kGraphicsWidth);
    EXPECT_EQ(picture.height, kGraphicsHeight);
    return picture.pixels[y * kGraphicsWidth + x];
  }

  Picture picture;
  static constexpr std::uint32_t kGrey = 0xAAAAAA, kWhite = 0xFFFFFF, kBlack = 0, kBlue = 0x0000AA;
};

TEST_F(DisplayTest, FontIsCodePage437) {
  // Shades B0h-B2h get denser, DBh is a full block, C4h a horizontal line.
  const auto ink = [](int code) {
    int n = 0;
    for (int r = 0; r < 16; ++r) n += __builtin_popcount(kRomFont8x16[code * 16 + r]);
    return n;
  };
  EXPECT_LT(ink(0xB0), ink(0xB1));
  EXPECT_LT(ink(0xB1), ink(0xB2));
  EXPECT_EQ(ink(0xDB), 128);
  EXPECT_EQ(ink(0x00), 0);
  EXPECT_EQ(ink(0x20), 0);
  int full_rows = 0;
  for (int r = 0; r < 16; ++r) full_rows += kRomFont8x16[0xC4 * 16 + r] == 0xFF;
  EXPECT_EQ(full_rows, 1);
  EXPECT_EQ(ink(0xC4), 8);
}

TEST_F(DisplayTest, GlyphPixelsShowInForegroundAndBackground) {
  put_cell(3, 7, 'A', 0x1F);
  const std::uint8_t* glyph = &kRomFont8x16['A' * 16];
  scan();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (glyph[y] >> (7 - x)) & 1;
      ASSERT_EQ(text_pixel(3, 7, x, y), on ? kWhite : kBlue) << x << "," << y;
    }
  }
}

TEST_F(DisplayTest, NinthColumnRepeatsTheEighthOnlyForC0ToDF) {
  const struct {
    std::uint8_t ch;
    std::uint32_t ninth;
  } cases[] = {{0xC4, kGrey}, {0xDB, kGrey},  {0xDF, kGrey},
               {0xC0, kGrey}, {0xB1, kBlack}, {0xB2, kBlack}};
  for (const auto& c : cases) {
    put_cell(0, 0, c.ch, 0x07);
    scan();
    int y = 0;
    while (y < 16 && !(kRomFont8x16[c.ch * 16 + y] & 1)) ++y;
    if (y == 16) {  // no ink in the eighth column: the ninth is blank anyway
      EXPECT_EQ(text_pixel(0, 0, 8, 8), kBlack) << int{c.ch};
      continue;
    }
    EXPECT_EQ(text_pixel(0, 0, 8, y), c.ninth) << int{c.ch};
  }
}

TEST_F(DisplayTest, ColoursGoThroughTheAttributePaletteAndTheDac) {
  put_cell(0, 0, 0xDB, 0x06);  // brown: attribute palette 6 -> DAC 14h
  scan();
  EXPECT_EQ(text_pixel(0, 0, 0, 0), 0xAA5500u);
  outp(0x3C8, 0x14);
  outp(0x3C9, 63);
  outp(0x3C9, 32);
  outp(0x3C9, 1);
  scan();
  EXPECT_EQ(text_pixel(0, 0, 0, 0), 0xFF8204u);  // 6-bit v -> (v << 2) | (v >> 4)
  EXPECT_EQ(text_colour_rgb(m.vga, 6), 0xFF8204u);
  EXPECT_EQ(dac_rgb(m.vga, 0x3F), kWhite);
}

TEST_F(DisplayTest, BlinkingCellsShowTheirForegroundHalfTheTime) {
  put_cell(0, 0, 0xDB, 0x8F);
  put_cell(0, 1, 0xDB, 0x0F);
  scan(0);
  EXPECT_EQ(text_pixel(0, 0, 0, 0), kWhite);
  scan(31);
  EXPECT_EQ(text_pixel(0, 0, 0, 0), kWhite);
  scan(32);
  EXPECT_EQ(text_pixel(0, 0, 0, 0), kBlack);
  EXPECT_EQ(text_pixel(0, 1, 0, 0), kWhite);
  scan(64);
  EXPECT_EQ(text_pixel(0, 0, 0, 0), kWhite);
}

TEST_F(DisplayTest, CursorBlinksOnItsLinesAndHidesWhenDisabled) {
  // After power-on the cursor is on row 2, column 1, lines 0Dh-0Eh.
  scan(0);
  EXPECT_EQ(text_pixel(1, 0, 3, 13), kGrey);
  EXPECT_EQ(text_pixel(1, 0, 3, 14), kGrey);
  EXPECT_EQ(text_pixel(1, 0, 3, 12), kBlack);
  EXPECT_EQ(text_pixel(1, 0, 3, 15), kBlack);
  scan(16);
  EXPECT_EQ(text_pixel(1, 0, 3, 13), kBlack);
  scan(32);
  EXPECT_EQ(text_pixel(1, 0, 3, 13), kGrey);
  int10_set_cursor_shape(0xFF, 0xFF);
  scan(0);
  EXPECT_EQ(text_pixel(1, 0, 3, 13), kBlack);
  int10_set_cursor_shape(0x06, 0x07);
  m.vga.crtc.regs[0x0A] = 0x0F;  // start below end: no cursor
  scan(0);
  EXPECT_EQ(text_pixel(1, 0, 3, 14), kBlack);
}

TEST_F(DisplayTest, TextPageComesFromTheLatchedStartAddress) {
  put_cell(1, 0, 'Q', 0x07);
  outpw(0x3D4, 0x500D);  // start at the second row (80 cells)
  EXPECT_EQ(visible_text_page(m.vga)[0].ch, 'C');
  m.vga.latch_start_address();
  EXPECT_EQ(visible_text_page(m.vga)[0].ch, 'Q');
  pokeb(kTextSegment, 4000 + 160, 'W');  // past the page that shows
  EXPECT_EQ(visible_text_page(m.vga)[1920].ch, ' ');
}

TEST_F(DisplayTest, EveryGlyphLineShowsItsNineDotsInTheCellsColours) {
  // Each cell a different glyph and attribute: every pixel of the frame is
  // its dot of the font (the ninth from the eighth for C0h-DFh) in the cell's
  // foreground or background.
  std::uint32_t seed = 7;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    put_cell(i / 80, i % 80, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(seed >> 24));
  }
  int10_set_cursor_shape(0x20, 0);  // no cursor
  scan(0);
  for (int i = 0; i < 2000; ++i) {
    const std::uint8_t ch = static_cast<std::uint8_t>(i), attr = attr_at(i / 80, i % 80);
    const std::uint32_t fg = text_colour_rgb(m.vga, attr & 15),
                        bg = text_colour_rgb(m.vga, attr >> 4 & 7);
    for (int y = 0; y < 16; ++y) {
      const unsigned bits = kRomFont8x16[ch * 16 + y];
      for (int x = 0; x < 9; ++x) {
        const bool on = x < 8 ? (bits >> (7 - x)) & 1 : ch >= 0xC0 && ch <= 0xDF && (bits & 1);
        ASSERT_EQ(text_pixel(i / 80, i % 80, x, y), on ? fg : bg) << i << " " << x << "," << y;
      }
    }
  }
}

TEST_F(DisplayTest, CursorCellCountsTheRowPitchAndTheSixteenBitWrap) {
  // The cell whose CRTC address is the cursor location, counted as the
  // scan-out counts (start + row * 2 x Offset + column, 16-bit); where a
  // plain "location - start" differs, the shown screen and the picture
  // follow the scan-out.
  const struct {
    std::uint16_t start;
    std::uint8_t offset;
    std::uint16_t location;
    int cell;  // -1: not on the page
  } cases[] = {
      {0, 40, 83, 83},            // mode 03h: both agree
      {0, 42, 84 + 3, 80 + 3},    // 84 cells a row: row 1, column 3 (not 87)
      {0, 42, 82, -1},            // past the end of row 0, before row 1
      {0xFFF0, 40, 0x0010, 32},   // wrapped past FFFFh (not below the start)
      {0xFF00, 40, 0x0000, 256},  // row 3, column 16 after the wrap
      {100, 40, 99, -1},          // before the start
      {0, 40, 2000, -1},          // after the page
  };
  for (const auto& c : cases) {
    m.vga.crtc.regs[0x0C] = static_cast<std::uint8_t>(c.start >> 8);
    m.vga.crtc.regs[0x0D] = static_cast<std::uint8_t>(c.start);
    m.vga.latch_start_address();
    m.vga.crtc.regs[0x13] = c.offset;
    m.vga.crtc.regs[0x0E] = static_cast<std::uint8_t>(c.location >> 8);
    m.vga.crtc.regs[0x0F] = static_cast<std::uint8_t>(c.location);
    TextScreen screen;
    resolve_text_screen(m.vga, 0, screen);
    EXPECT_EQ(screen.cursor.cell, c.cell) << c.start << " " << int{c.offset} << " " << c.location;
    EXPECT_EQ(screen.cursor.shown, c.cell >= 0);
    if (c.cell < 0) continue;
    // Text memory holds blanks in grey on black everywhere the page reads.
    std::fill(m.vga.text.begin(), m.vga.text.end(), 0);
    for (unsigned a = 1; a < m.vga.text.size(); a += 2) m.vga.text[a] = 0x07;
    scan(0);
    EXPECT_EQ(text_pixel(c.cell / 80, c.cell % 80, 4, 13), kGrey) << c.location;
    EXPECT_EQ(text_pixel(c.cell / 80, c.cell % 80, 4, 12), kBlack) << c.location;
  }
}

TEST_F(DisplayTest, StampsChangeOnlyWithWhatIsShown) {
  const auto picture_stamp = [&](std::uint64_t refresh) {
    TextScreen screen;
    resolve_text_screen(m.vga, refresh, screen);
    return screen.picture_stamp();
  };
  // The cursor (on after power-on) blinks: the picture changes with its phase.
  EXPECT_NE(picture_stamp(0), picture_stamp(16));
  // Hidden, its phase changes nothing; nor does the attribute blink while no
  // cell blinks.
  int10_set_cursor_shape(0x20, 0);
  EXPECT_EQ(picture_stamp(0), picture_stamp(16));
  EXPECT_EQ(picture_stamp(0), picture_stamp(32));
  put_cell(5, 5, 'x', 0x87);
  EXPECT_NE(picture_stamp(0), picture_stamp(32));
  EXPECT_EQ(picture_stamp(0), picture_stamp(64));
  // A character, an attribute or a colour of the palette changes it.
  const std::uint64_t before = picture_stamp(0);
  put_cell(24, 79, 'y', 0x07);
  const std::uint64_t after_char = picture_stamp(0);
  EXPECT_NE(after_char, before);
  put_cell(24, 79, 'y', 0x17);
  EXPECT_NE(picture_stamp(0), after_char);
  const std::uint64_t before_dac = picture_stamp(0);
  outp(0x3C8, 0x07);
  outp(0x3C9, 1);
  EXPECT_NE(picture_stamp(0), before_dac);
  // Text memory outside the page does not.
  const std::uint64_t before_outside = picture_stamp(0);
  pokeb(kTextSegment, 5000, 'z');
  EXPECT_EQ(picture_stamp(0), before_outside);
}

TEST_F(DisplayTest, ModeThirteenPixelsLieAtTheirChainedAddress) {
  int10_set_mode(0x13);
  pokeb(kPlanarSegment, 320 * 5 + 7, 9);
  pokeb(kPlanarSegment, 320 * 199 + 319, 15);
  scan(0);
  EXPECT_EQ(graphics_pixel(7, 5), 0x5555FFu);
  EXPECT_EQ(graphics_pixel(319, 199), kWhite);
  EXPECT_EQ(graphics_pixel(6, 5), kBlack);
}

TEST_F(DisplayTest, UnchainedPixelsUseBytePitchTwiceOffsetFromTheLatchedStart) {
  unchain_mode_13h();
  outpw(0x3D4, 0x2813);                           // 80 bytes a line
  outpw(0x3C4, 0x0402);                           // plane 2
  pokeb(kPlanarSegment, 16000 + 80 * 10 + 3, 4);  // page 16000: pixel (14, 10)
  pokeb(kPlanarSegment, 80 * 10 + 3, 1);          // page 0: pixel (14, 10)
  scan(0);
  EXPECT_EQ(graphics_pixel(14, 10), 0x0000AAu);
  outpw(0x3D4, 0x3E0C);
  outpw(0x3D4, 0x800D);
  scan(0);
  EXPECT_EQ(graphics_pixel(14, 10), 0x0000AAu);  // not latched yet
  m.wait_until(refresh_start_us(m.refresh() + 1));
  scan(0);
  EXPECT_EQ(graphics_pixel(14, 10), 0xAA0000u);
  EXPECT_EQ(graphics_pixel(13, 10), kBlack);
  EXPECT_EQ(graphics_pixel(14, 11), kBlack);
}

TEST_F(DisplayTest, AGraphicsLineThatRunsPastTheLastAddressWrapsToTheFirst) {
  unchain_mode_13h();
  outpw(0x3D4, 0xFF0C);
  outpw(0x3D4, 0xEC0D);  // start FFECh: 20 addresses before the wrap
  m.vga.latch_start_address();
  outpw(0x3C4, 0x0102);  // plane 0
  pokeb(kPlanarSegment, 0xFFFF, 2);
  pokeb(kPlanarSegment, 0x0000, 4);
  scan(0);
  EXPECT_EQ(graphics_pixel(4 * 19, 0), 0x00AA00u);
  EXPECT_EQ(graphics_pixel(4 * 20, 0), 0xAA0000u);
}

}  // namespace
}  // namespace pc
