// Scan-out: the adapter state as the monitor shows it, one RGB picture.
//
// In:  the Vga (registers, memory, DAC, the start address latched at the last
//      retrace) and the refresh number, which drives the blink phases.
// Out: a Picture in 0xRRGGBB pixels at the adapter's own resolution:
//   text mode  720x400: 80x25 cells of 9x16 pixels, 8x16 ROM font (code page
//              437); the ninth column repeats the eighth for C0h-DFh and is
//              blank otherwise; attribute -> mode 03h attribute palette -> DAC;
//              attribute bit 7 blinks the foreground (shown 32 refreshes,
//              hidden 32); the cursor (CRTC 0Ah/0Bh/0Eh/0Fh) blinks 16 on, 16 off.
//   256 colours 320x200: pixel (x, y) from plane x mod 4 at
//              start + y * (2 * Offset) + x / 4 (in CRTC address units), via the DAC.
// Hosts scale the picture to 4:3; screenshots keep this resolution.
// Text mode has a second output, for hosts that draw text in their own way
// and for telling whether anything visible changed: the resolved TextScreen
// (each cell's glyph and colours after blink, the cursor's cell and whether
// it shows, stamps), from which the text picture is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/vga.h"

namespace pc {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

inline constexpr int kTextWidth = 720, kTextHeight = 400;
inline constexpr int kGraphicsWidth = 320, kGraphicsHeight = 200;

// The attribute controller's palette registers as mode 03h sets them:
// text colour 0-15 -> DAC entry.
inline constexpr std::array<std::uint8_t, 16> kTextAttributePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The 8x16 ROM font, 16 bytes a glyph, top row first, bit 7 leftmost.
extern const std::array<std::uint8_t, 256 * 16> kRomFont8x16;

// 0xRRGGBB of DAC entry i.
std::uint32_t dac_rgb(const Vga& vga, std::uint8_t index);
// 0xRRGGBB of text colour 0-15 through the attribute palette and the DAC.
std::uint32_t text_colour_rgb(const Vga& vga, std::uint8_t colour);

// Half periods of the blinks, in refreshes: shown this many, then hidden as many.
inline constexpr std::uint64_t kAttributeBlinkHalfPeriod = 32;
inline constexpr std::uint64_t kCursorBlinkHalfPeriod = 16;

// Blink phases for refresh n: attribute blink shows the foreground while true.
constexpr bool blink_on(std::uint64_t refresh) {
  return (refresh / kAttributeBlinkHalfPeriod) % 2 == 0;
}
constexpr bool cursor_blink_on(std::uint64_t refresh) {
  return (refresh / kCursorBlinkHalfPeriod) % 2 == 0;
}

void scan_out(const Vga& vga, std::uint64_t refresh, Picture& out);

// The visible text page: the 2000 cells from the latched start address.
struct TextCell {
  std::uint8_t ch = 0;
  std::uint8_t attr = 0;
};
std::array<TextCell, 2000> visible_text_page(const Vga& vga);

// The text screen as the display shows it at one refresh, every rule of the
// text scan-out applied: what a host needs to draw it in its own way, and to
// know whether anything visible changed.
inline constexpr int kTextColumns = 80, kTextRows = 25, kTextCells = kTextColumns * kTextRows;

struct ShownCell {
  std::uint8_t glyph = 0;
  std::uint8_t fg = 0;  // text colour 0-15; the background's in a blinking cell's off phase
  std::uint8_t bg = 0;  // text colour 0-7 (attribute bits 4-6)
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct TextCursor {
  // Row * 80 + column of the page cell whose CRTC address (start address, row
  // pitch 2 x Offset, 16-bit wrap, as the scan-out counts) is the cursor
  // location; the first such cell when rows overlap; -1 when none is.
  int cell = -1;
  std::uint8_t first_line = 0, last_line = 0;  // the cell's scan lines it covers
  std::uint8_t colour = 0;                     // its cell's foreground, never blinked
  // On the page, not disabled (0Ah bit 5), start <= end and start inside the
  // cell: it shows in its blink's on phase.
  bool enabled = false;
  bool shown = false;  // enabled and in the on phase at this refresh
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

struct TextScreen {
  std::array<ShownCell, kTextCells> cells{};
  std::array<std::uint32_t, 16> rgb{};  // text colour -> attribute palette -> DAC, 0xRRGGBB
  TextCursor cursor;
  // Some cell's foreground blinks (attribute bit 7, a foreground unlike its
  // background): the picture changes with the attribute blink's phase.
  bool blinking = false;
  // A hash of the cells and the colours: unchanged cells and colours keep it.
  std::uint64_t content_stamp = 0;
  // content_stamp together with the cursor as drawn (nothing when not shown):
  // when it is unchanged, so is the scanned-out picture.
  std::uint64_t picture_stamp() const;
};

void resolve_text_screen(const Vga& vga, std::uint64_t refresh, TextScreen& out);
// The text picture (720x400) of a resolved screen: scan_out in text mode is
// resolve_text_screen and this.
void draw_text_screen(const TextScreen& screen, Picture& out);

}  // namespace pc
