// terminal_capture_png: a terminal capture (tmux capture-pane -p -e) as a
// PNG, so that what the terminal host showed can be looked at.
//
// In:  the capture's lines, with their SGR colours (24-bit, 256, 16).
// Out: a PNG of 8x16 cells: code page 437 characters in the ROM font, the
//      block elements that chafa uses drawn as their shapes.
//
//   terminal_capture_png CAPTURE.ansi OUT.png
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/host/formats/png_writer.h"
#include "tests/host/terminal/vt_model.h"

namespace {

using pc::host::TermColour;

std::uint32_t xterm_colour(unsigned n) {
  static const std::uint32_t kBase[16] = {
      0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  if (n < 16) return kBase[n];
  if (n >= 232) {
    const unsigned v = 8 + 10 * (n - 232);
    return v << 16 | v << 8 | v;
  }
  n -= 16;
  static const unsigned kLevels[6] = {0, 95, 135, 175, 215, 255};
  return kLevels[n / 36] << 16 | kLevels[n / 6 % 6] << 8 | kLevels[n % 6];
}

std::uint32_t rgb(TermColour c, std::uint32_t fallback) {
  if (c == 0xFFFFFFFF) return fallback;
  if (c & pc::host::kIndexed) return xterm_colour(c & 0xFF);
  return c & 0xFFFFFF;
}

// Which of the cell's 8x16 pixels a block element covers; -1 when not one.
int block_pixel(char32_t ch, int x, int y) {
  if (ch >= 0x2581 && ch <= 0x2588) return y >= 16 - 2 * static_cast<int>(ch - 0x2580);
  if (ch >= 0x2589 && ch <= 0x258F) return x < 8 - static_cast<int>(ch - 0x2588);
  const bool left = x < 4, top = y < 8;
  switch (ch) {
    case 0x2580:
      return top;
    case 0x2590:
      return !left;
    case 0x2594:
      return y < 2;
    case 0x2595:
      return x >= 7;
    case 0x2596:
      return left && !top;
    case 0x2597:
      return !left && !top;
    case 0x2598:
      return left && top;
    case 0x2599:
      return !(!left && top);
    case 0x259A:
      return left == top;
    case 0x259B:
      return !(!left && !top);
    case 0x259C:
      return !(left && !top);
    case 0x259D:
      return !left && top;
    case 0x259E:
      return left != top;
    case 0x259F:
      return !(left && top);
    default:
      return -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: terminal_capture_png CAPTURE.ansi OUT.png\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "terminal_capture_png: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  int cols = 80;
  const int rows = static_cast<int>(lines.size());
  for (const std::string& line : lines) {
    pc::host::test::VtModel vt(1000, 1);
    vt.run(line);
    cols = std::max(cols, vt.cursor_col());
  }
  pc::host::test::VtModel vt(cols, std::max(rows, 1));
  for (int r = 0; r < rows; ++r) vt.run("\x1b[" + std::to_string(r + 1) + "H" + lines[r]);

  pc::Picture pic;
  pic.width = cols * 8;
  pic.height = rows * 16;
  pic.pixels.assign(static_cast<std::size_t>(pic.width) * pic.height, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const pc::host::TermCell& cell = vt.at(c, r);
      const std::uint32_t fg = rgb(cell.fg, 0xAAAAAA), bg = rgb(cell.bg, 0x000000);
      const std::optional<std::uint8_t> code = pc::unicode_to_cp437(cell.ch);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
          int on = block_pixel(cell.ch, x, y);
          if (on < 0 && code) on = pc::kRomFont8x16[*code * 16 + y] >> (7 - x) & 1;
          if (on < 0) on = x == 0 || x == 7 || y == 0 || y == 15;  // unknown: a box
          pic.pixels[static_cast<std::size_t>((r * 16 + y) * pic.width + c * 8 + x)] = on ? fg : bg;
        }
    }
  std::string error;
  if (!pc::host::write_png(argv[2], pic, error)) {
    std::cerr << "terminal_capture_png: " << error << '\n';
    return 1;
  }
  return 0;
}
