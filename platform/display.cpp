// Scan-out: adapter state -> one RGB picture (see display.h for the rules).
//
// Text mode: each of the 80x25 cells is read from text memory at the latched
// start address, its foreground and background go through the mode 03h
// attribute palette and the DAC, and its glyph row is expanded to 9 pixels
// (the ninth a copy of the eighth for the line-drawing codes C0h-DFh). Blink
// and the hardware cursor follow the refresh count.
// 256-colour mode: the CRTC walks memory from the latched start address, one
// address per four pixels (planes 0-3), Offset x 2 addresses a line; the
// address is shifted by the CRTC's addressing mode (doubleword, byte, word)
// before it reaches the planes. Both chained mode 13h and the unchained mode
// come out right from the same rule.
#include "platform/display.h"

namespace pc {
namespace {

constexpr int kColumns = 80, kRows = 25, kCellWidth = 9, kCellHeight = 16;

std::uint32_t rgb_of(const std::array<std::uint8_t, 3>& e) {
  return static_cast<std::uint32_t>(dac_to_8bit(e[0])) << 16 | dac_to_8bit(e[1]) << 8 |
         dac_to_8bit(e[2]);
}

// CRTC address -> plane byte address: the address shifted left by this much
// (doubleword 2, byte 0, word 1). The mode holds for a whole frame.
unsigned address_shift(const Crtc& crtc) {
  if (crtc.doubleword()) return 2;
  if (crtc.byte_mode()) return 0;
  return 1;
}

// The CRTC address of text cell (row, col) of the page that begins at `start`.
unsigned cell_address(unsigned start, unsigned pitch, int row, int col) {
  return (start + row * pitch + col) & 0xFFFFu;
}

// The text cell scanned out at a CRTC address: character and attribute at
// the even and odd byte of the word.
TextCell cell_at(const Vga& vga, unsigned c) {
  const unsigned at = (c << 1) & 0xFFFFu;
  return {vga.text[at], vga.text[(at + 1) & 0xFFFFu]};
}

void scan_out_text(const Vga& vga, std::uint64_t refresh, Picture& out) {
  std::array<std::uint32_t, 16> colour{};
  for (int k = 0; k < 16; ++k) colour[k] = text_colour_rgb(vga, static_cast<std::uint8_t>(k));

  const Crtc& crtc = vga.crtc;
  const unsigned start = vga.latched_start_address();
  const unsigned pitch = 2u * crtc.offset();
  const bool blink = blink_on(refresh);
  const bool cursor_shown = !crtc.cursor_disabled() && crtc.cursor_start() <= crtc.cursor_end() &&
                            cursor_blink_on(refresh);
  const unsigned cursor_at = crtc.cursor_location();

  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const unsigned c = cell_address(start, pitch, row, col);
      const auto [ch, attr] = cell_at(vga, c);
      const std::uint32_t bg = colour[(attr >> 4) & 7];
      const std::uint32_t fg = (attr & 0x80) && !blink ? bg : colour[attr & 0x0F];
      const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
      const bool cursor_here = cursor_shown && c == cursor_at;
      const std::uint8_t* glyph = &kRomFont8x16[ch * 16u];
      std::uint32_t* p =
          &out.pixels[static_cast<std::size_t>(row * kCellHeight) * kTextWidth + col * kCellWidth];
      for (int line = 0; line < kCellHeight; ++line, p += kTextWidth) {
        unsigned bits = glyph[line];
        bits = bits << 1 | (line_graphics ? bits & 1 : 0);  // 9 bits, leftmost first
        if (cursor_here && line >= crtc.cursor_start() && line <= crtc.cursor_end()) {
          // The cursor shows in the cell's foreground colour, blinking on its own.
          for (int x = 0; x < kCellWidth; ++x) p[x] = colour[attr & 0x0F];
          continue;
        }
        for (int x = 0; x < kCellWidth; ++x) p[x] = (bits >> (8 - x)) & 1 ? fg : bg;
      }
    }
  }
}

void scan_out_graphics(const Vga& vga, Picture& out) {
  std::array<std::uint32_t, 256> colour;
  for (int i = 0; i < 256; ++i) colour[i] = rgb_of(vga.dac.entries[i]);

  const Crtc& crtc = vga.crtc;
  const unsigned start = vga.latched_start_address();
  const unsigned pitch = 2u * crtc.offset();
  const unsigned shift = address_shift(crtc);
  std::uint32_t* p = out.pixels.data();
  for (int y = 0; y < kGraphicsHeight; ++y) {
    const unsigned line = start + y * pitch;
    for (int x = 0; x < kGraphicsWidth; x += 4) {
      const auto a = static_cast<std::uint16_t>((line + x / 4) << shift);
      *p++ = colour[vga.planes[0][a]];
      *p++ = colour[vga.planes[1][a]];
      *p++ = colour[vga.planes[2][a]];
      *p++ = colour[vga.planes[3][a]];
    }
  }
}

}  // namespace

std::uint32_t dac_rgb(const Vga& vga, std::uint8_t index) { return rgb_of(vga.dac.entries[index]); }

std::uint32_t text_colour_rgb(const Vga& vga, std::uint8_t colour) {
  return dac_rgb(vga, kTextAttributePalette[colour & 0x0F]);
}

void scan_out(const Vga& vga, std::uint64_t refresh, Picture& out) {
  const bool graphics = vga.graphics_mode();
  out.width = graphics ? kGraphicsWidth : kTextWidth;
  out.height = graphics ? kGraphicsHeight : kTextHeight;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  if (graphics)
    scan_out_graphics(vga, out);
  else
    scan_out_text(vga, refresh, out);
}

std::array<TextCell, 2000> visible_text_page(const Vga& vga) {
  std::array<TextCell, 2000> cells;
  const unsigned start = vga.latched_start_address();
  const unsigned pitch = 2u * vga.crtc.offset();
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      cells[row * kColumns + col] = cell_at(vga, cell_address(start, pitch, row, col));
    }
  }
  return cells;
}

}  // namespace pc
