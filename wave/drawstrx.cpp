// DRAWSTRX: the proportional-font wave scroller.
#include "wave/drawstrx.h"

#include <bit>

#include "platform/pc.h"
#include "platform/planar_view.h"
#include "platform/vga_ports.h"
#include "wave/modex.h"

namespace wave {

// The path is given in rows and stored as offsets in a page of 80-byte rows.
#define R(row) (row) * 80

// clang-format off
const std::uint16_t HeartPath[320] = {
    R(115), R(111), R(108), R(105), R(102), R(100), R(98), R(95), R(93), R(91), R(90), R(88), R(86), R(85), R(83), R(82), R(81), R(79), R(78), R(77),  // 0-19
    R(76), R(75), R(74), R(73), R(72), R(72), R(71), R(70), R(70), R(69), R(68), R(68), R(67), R(67), R(67), R(66), R(66), R(66), R(65), R(65),  // 20-39
    R(65), R(65), R(65), R(65), R(65), R(65), R(65), R(65), R(65), R(66), R(66), R(66), R(67), R(67), R(67), R(68), R(68), R(69), R(69), R(70),  // 40-59
    R(71), R(71), R(72), R(73), R(74), R(75), R(75), R(76), R(77), R(79), R(80), R(81), R(82), R(83), R(85), R(86), R(87), R(89), R(90), R(92),  // 60-79
    R(94), R(96), R(98), R(100), R(102), R(104), R(106), R(108), R(110), R(114), R(116), R(121), R(123), R(126), R(128), R(130), R(132), R(134), R(136), R(138),  // 80-99
    R(140), R(141), R(143), R(144), R(146), R(147), R(148), R(150), R(151), R(152), R(153), R(154), R(155), R(156), R(157), R(158), R(159), R(160), R(160), R(161),  // 100-119
    R(162), R(162), R(163), R(163), R(164), R(164), R(165), R(165), R(166), R(166), R(166), R(166), R(167), R(167), R(167), R(167), R(167), R(167), R(167), R(167),  // 120-139
    R(167), R(167), R(167), R(166), R(166), R(166), R(165), R(165), R(165), R(164), R(164), R(163), R(163), R(162), R(161), R(161), R(160), R(159), R(158), R(157),  // 140-159
    R(156), R(155), R(154), R(153), R(151), R(150), R(149), R(147), R(146), R(144), R(142), R(140), R(138), R(136), R(133), R(131), R(128), R(126), R(122), R(119),  // 160-179
    R(115), R(112), R(110), R(107), R(105), R(103), R(101), R(99), R(97), R(95), R(93), R(91), R(90), R(88), R(87), R(85), R(84), R(83), R(81), R(80),  // 180-199
    R(79), R(78), R(77), R(76), R(75), R(74), R(73), R(72), R(72), R(71), R(70), R(69), R(69), R(68), R(68), R(67), R(67), R(66), R(66), R(66),  // 200-219
    R(65), R(65), R(64), R(64), R(64), R(64), R(64), R(64), R(64), R(64), R(64), R(64), R(64), R(64), R(65), R(65), R(65), R(66), R(66), R(66),  // 220-239
    R(67), R(67), R(68), R(68), R(69), R(70), R(71), R(71), R(72), R(73), R(74), R(75), R(76), R(78), R(79), R(80), R(81), R(82), R(83), R(85),  // 240-259
    R(87), R(89), R(90), R(92), R(95), R(97), R(99), R(102), R(105), R(108), R(111), R(115), R(118), R(121), R(124), R(127), R(129), R(132), R(134), R(136),  // 260-279
    R(138), R(140), R(142), R(144), R(145), R(147), R(148), R(150), R(151), R(152), R(154), R(155), R(156), R(157), R(158), R(159), R(159), R(160), R(161), R(162),  // 280-299
    R(162), R(163), R(163), R(164), R(164), R(164), R(165), R(165), R(165), R(165), R(165), R(165), R(165), R(165), R(164), R(164), R(164), R(163), R(163), R(163),  // 300-319
};
// clang-format on

#undef R

std::uint16_t ColumnNum = 0;
std::uint16_t PlaneNum = 0;

namespace {

// Glyph record of character code k: code, width, height, pixels by columns.
const std::uint8_t* glyph(const std::uint8_t* font, std::uint8_t k) {
  return font + (font[3 + 2 * k] | font[4 + 2 * k] << 8);
}

}  // namespace

std::uint16_t Draw_String(const std::uint8_t* font, const std::uint8_t* text, std::uint16_t start,
                          std::uint16_t page) {
  PlaneNum = 0x1102;  // Map Mask, planes 0 (both halves of the mask byte)
  ColumnNum = 0;
  std::uint16_t column = page;
  std::uint16_t s = start;
  std::uint16_t i = 0;

  // SkipForward: pass over the whole glyphs left of the start column.
  const std::uint8_t* g = glyph(font, text[i]);
  while (s >= g[1]) {
    s = static_cast<std::uint16_t>(s - g[1]);
    ++i;
    if (text[i] == 0) return 0xFFFF;
    g = glyph(font, text[i]);
  }

  // StartWork: begin inside that glyph at its column s.
  std::uint16_t height = g[2];
  const std::uint8_t* pixel = g + 3 + static_cast<std::uint16_t>(s * height);
  std::uint16_t remaining = static_cast<std::uint16_t>(g[1] - s);

  for (;;) {
    // NextColumn
    pc::outpw(pc::kSequencerIndex, PlaneNum);
    const pc::PlanarView video(VGASeg);
    std::uint16_t dest = static_cast<std::uint16_t>(column + HeartPath[ColumnNum]);
    for (std::uint16_t row = height; row != 0; --row) {  // ColumnLoop
      const std::uint8_t p = *pixel++;
      if (p != 0) video.pokeb(dest, p);  // DontPlot skips the store
      dest = static_cast<std::uint16_t>(dest + ModeXLogWidth);
    }
    // Rotate the mask; the bit leaving the top (88h -> 11h) moves the address on.
    const std::uint8_t mask = static_cast<std::uint8_t>(PlaneNum >> 8);
    PlaneNum = static_cast<std::uint16_t>(std::rotl(mask, 1) << 8 | (PlaneNum & 0xFF));
    if (mask & 0x80) ++column;
    if (++ColumnNum == 320) return 0;
    if (--remaining != 0) continue;

    // SkipChar, NextLetter: the next character that has a glyph.
    do {
      ++i;
      if (text[i] == 0) return 0;  // NoErrorQuit
      g = glyph(font, text[i]);
    } while (g[1] == 0 && g[2] == 0);
    pixel = g + 3;
    remaining = g[1];
    height = g[2];
  }
}

}  // namespace wave
