// Scan-out: adapter state -> one RGB picture (see display.h for the rules).
//
// Text mode, in two steps:
//   1. resolve_text_screen: each of the 80x25 cells is read from text memory
//      at the latched start address (row pitch 2 x Offset, 16-bit wrap); its
//      attribute becomes a foreground and a background text colour after the
//      blink, and the cursor's cell and lines are found. Hosts that draw the
//      text in their own way (a terminal) use this step alone.
//   2. draw: every glyph line is a 9-dot pattern from a table made once from
//      the ROM font (the ninth dot already repeated for C0h-DFh), expanded to
//      pixels in the cell's two colours: with SSE2, lane masks from the
//      pattern select between them, two 16-byte stores and one scalar a line;
//      elsewhere a scalar loop gives the same pixels.
// 256-colour mode: the CRTC walks memory from the latched start address, one
// address per four pixels (planes 0-3), Offset x 2 addresses a line; the
// address is shifted by the CRTC's addressing mode (doubleword, byte, word)
// before it reaches the planes. Both chained mode 13h and the unchained mode
// come out right from the same rule. A line whose addresses do not wrap is
// read straight from the four planes.
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {
namespace {

constexpr int kCellWidth = 9, kCellHeight = 16;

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

// Every glyph line as the 9 dots the display shows, bit 8 leftmost.
using GlyphLines = std::array<std::uint16_t, 256 * kCellHeight>;
const GlyphLines& glyph_lines() {
  static const GlyphLines table = [] {
    GlyphLines t{};
    for (unsigned ch = 0; ch < 256; ++ch) {
      const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
      for (unsigned line = 0; line < kCellHeight; ++line) {
        const unsigned bits = kRomFont8x16[ch * kCellHeight + line];
        t[ch * kCellHeight + line] =
            static_cast<std::uint16_t>(bits << 1 | (line_graphics ? bits & 1 : 0));
      }
    }
    return t;
  }();
  return table;
}

#if defined(__SSE2__)
// The lane masks of every 9-dot pattern: dots 0-3 and 4-7, all ones where set.
struct DotMasks {
  __m128i left, right;
};
using MaskTable = std::array<DotMasks, 512>;
const MaskTable& dot_masks() {
  static const MaskTable table = [] {
    MaskTable t{};
    for (unsigned d = 0; d < 512; ++d) {
      alignas(16) std::uint32_t m[8];
      for (int x = 0; x < 8; ++x) m[x] = (d >> (8 - x)) & 1 ? ~0u : 0u;
      t[d].left = _mm_load_si128(reinterpret_cast<const __m128i*>(m));
      t[d].right = _mm_load_si128(reinterpret_cast<const __m128i*>(m + 4));
    }
    return t;
  }();
  return table;
}
#endif

// One cell's 16 lines of pixels, from its top left pixel `p`. Without the
// sanitizers' checks: `p` comes from the cell loop's counters and `lines`
// from a byte's glyph, `dots` is 9 bits, all in bounds by construction, so
// the checks would find nothing here and cost most of a sanitized scan-out.
// (The cursor's lines, which come from the registers, keep them.) Raw
// pointers only: a checked helper would not be inlined here.
__attribute__((no_sanitize("address", "undefined"))) void draw_cell(std::uint32_t* p,
                                                                    const std::uint16_t* lines,
                                                                    std::uint32_t fg,
                                                                    std::uint32_t bg) {
#if defined(__SSE2__)
  const DotMasks* masks = dot_masks().data();
  const __m128i vbg = _mm_set1_epi32(static_cast<int>(bg));
  const __m128i flip = _mm_set1_epi32(static_cast<int>(fg ^ bg));
  for (int line = 0; line < kCellHeight; ++line, p += kTextWidth) {
    const unsigned dots = lines[line];
    const DotMasks& m = masks[dots];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_xor_si128(vbg, _mm_and_si128(flip, m.left)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4),
                     _mm_xor_si128(vbg, _mm_and_si128(flip, m.right)));
    p[8] = dots & 1 ? fg : bg;
  }
#else
  for (int line = 0; line < kCellHeight; ++line, p += kTextWidth) {
    const unsigned dots = lines[line];
    for (int x = 0; x < kCellWidth; ++x) p[x] = (dots >> (8 - x)) & 1 ? fg : bg;
  }
#endif
}

void draw_text_pixels(const TextScreen& screen, std::uint32_t* pixels) {
  const GlyphLines& lines = glyph_lines();
  for (int i = 0; i < kTextCells; ++i) {
    const ShownCell& cell = screen.cells[static_cast<std::size_t>(i)];
    const int row = i / kTextColumns, col = i % kTextColumns;
    draw_cell(pixels + static_cast<std::size_t>(row * kCellHeight) * kTextWidth + col * kCellWidth,
              &lines[cell.glyph * kCellHeight], screen.rgb[cell.fg], screen.rgb[cell.bg]);
  }
  // The cursor covers its lines of the cell in the cell's own foreground.
  const TextCursor& cursor = screen.cursor;
  if (!cursor.shown) return;
  const int row = cursor.cell / kTextColumns, col = cursor.cell % kTextColumns;
  const std::uint32_t colour = screen.rgb[cursor.colour];
  for (int line = cursor.first_line; line <= cursor.last_line; ++line) {
    std::uint32_t* p =
        pixels + static_cast<std::size_t>(row * kCellHeight + line) * kTextWidth + col * kCellWidth;
    std::fill_n(p, kCellWidth, colour);
  }
}

void scan_out_text(const Vga& vga, std::uint64_t refresh, Picture& out) {
  TextScreen screen;
  resolve_text_screen(vga, refresh, screen);
  draw_text_pixels(screen, out.pixels.data());
}

// Four pixels from the four planes at byte address a.
inline std::uint32_t* put_quad(std::uint32_t* p, const std::uint8_t* const planes[4], unsigned a,
                               const std::uint32_t* colour) {
  p[0] = colour[planes[0][a]];
  p[1] = colour[planes[1][a]];
  p[2] = colour[planes[2][a]];
  p[3] = colour[planes[3][a]];
  return p + 4;
}

// Without the sanitizers' checks, as draw_cell: the pixels go by the loops'
// counters into a picture of this size, the colours by a byte, and every
// plane address is below 64 KB, by the wrap test of a straight line or the
// 16-bit address of one that wraps.
__attribute__((no_sanitize("address", "undefined"))) void scan_out_graphics(const Vga& vga,
                                                                            Picture& out) {
  std::array<std::uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) colours[i] = rgb_of(vga.dac.entries[i]);
  const std::uint32_t* colour = colours.data();
  const std::uint8_t* const planes[4] = {vga.planes[0].data(), vga.planes[1].data(),
                                         vga.planes[2].data(), vga.planes[3].data()};

  const Crtc& crtc = vga.crtc;
  const unsigned start = vga.latched_start_address();
  const unsigned pitch = 2u * crtc.offset();
  const unsigned shift = address_shift(crtc);
  constexpr unsigned kQuads = kGraphicsWidth / 4;
  std::uint32_t* p = out.pixels.data();
  for (int y = 0; y < kGraphicsHeight; ++y) {
    const unsigned line = start + y * pitch;
    const unsigned first = (line << shift) & 0xFFFFu;
    if (first + ((kQuads - 1) << shift) <= 0xFFFFu) {
      // No wrap inside the line: consecutive addresses, 1 << shift bytes apart.
      const std::uint8_t* p0 = planes[0] + first;
      const std::uint8_t* p1 = planes[1] + first;
      const std::uint8_t* p2 = planes[2] + first;
      const std::uint8_t* p3 = planes[3] + first;
      for (unsigned q = 0; q < kQuads; ++q, p += 4) {
        const unsigned a = q << shift;
        p[0] = colour[p0[a]];
        p[1] = colour[p1[a]];
        p[2] = colour[p2[a]];
        p[3] = colour[p3[a]];
      }
      continue;
    }
    for (unsigned q = 0; q < kQuads; ++q)
      p = put_quad(p, planes, static_cast<std::uint16_t>((line + q) << shift), colour);
  }
}

// A 64-bit hash of n bytes, eight at a time.
std::uint64_t hash_bytes(const void* data, std::size_t n, std::uint64_t h) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const auto* b = static_cast<const unsigned char*>(data);
  for (; n >= 8; n -= 8, b += 8) {
    std::uint64_t w;
    std::memcpy(&w, b, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  std::uint64_t w = 0;
  std::memcpy(&w, b, n);
  h = (h ^ w ^ n) * kMul;
  return h ^ (h >> 32);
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
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      cells[row * kTextColumns + col] = cell_at(vga, cell_address(start, pitch, row, col));
    }
  }
  return cells;
}

void resolve_text_screen(const Vga& vga, std::uint64_t refresh, TextScreen& out) {
  for (int k = 0; k < 16; ++k) out.rgb[k] = text_colour_rgb(vga, static_cast<std::uint8_t>(k));

  const Crtc& crtc = vga.crtc;
  const unsigned start = vga.latched_start_address();
  const unsigned pitch = 2u * crtc.offset();
  const bool blink = blink_on(refresh);
  const unsigned cursor_at = crtc.cursor_location();
  TextCursor& cursor = out.cursor;
  cursor = TextCursor{};
  bool blinking = false;
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const int i = row * kTextColumns + col;
      const unsigned c = cell_address(start, pitch, row, col);
      const auto [ch, attr] = cell_at(vga, c);
      ShownCell& cell = out.cells[static_cast<std::size_t>(i)];
      cell.glyph = ch;
      cell.bg = (attr >> 4) & 7;
      cell.fg = (attr & 0x80) && !blink ? cell.bg : attr & 0x0F;
      blinking |= (attr & 0x80) && (attr & 0x0F) != cell.bg;
      if (c == cursor_at && cursor.cell < 0) {
        cursor.cell = i;
        cursor.colour = attr & 0x0F;
      }
    }
  }
  out.blinking = blinking;
  cursor.first_line = crtc.cursor_start();
  cursor.last_line = std::min<std::uint8_t>(crtc.cursor_end(), kCellHeight - 1);
  cursor.enabled = cursor.cell >= 0 && !crtc.cursor_disabled() &&
                   crtc.cursor_start() <= crtc.cursor_end() && crtc.cursor_start() < kCellHeight;
  cursor.shown = cursor.enabled && cursor_blink_on(refresh);
  static_assert(sizeof(ShownCell) == 3);
  out.content_stamp =
      hash_bytes(out.rgb.data(), sizeof out.rgb, hash_bytes(out.cells.data(), sizeof out.cells, 0));
}

void draw_text_screen(const TextScreen& screen, Picture& out) {
  out.width = kTextWidth;
  out.height = kTextHeight;
  out.pixels.resize(static_cast<std::size_t>(kTextWidth) * kTextHeight);
  draw_text_pixels(screen, out.pixels.data());
}

std::uint64_t TextScreen::picture_stamp() const {
  if (!cursor.shown) return content_stamp;
  const std::uint64_t c = static_cast<std::uint64_t>(cursor.cell) << 24 |
                          static_cast<std::uint64_t>(cursor.first_line) << 16 |
                          static_cast<std::uint64_t>(cursor.last_line) << 8 | cursor.colour;
  return hash_bytes(&c, sizeof c, content_stamp);
}

}  // namespace pc
