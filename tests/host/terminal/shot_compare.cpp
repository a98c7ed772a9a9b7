// terminal_shot_compare: a screenshot of a terminal's window against the
// headless PNG shot of the same moment, for the tests in real terminals.
//
//   terminal_shot_compare pixels SHOT.png SHOT_REF.png BACKGROUND TOLERANCE
//       The picture is what in the screenshot is not the terminal's
//       background (RRGGBB): it must be 4:3 (to within a cell's rounding) and
//       each of its pixels the shot's pixel that it shows, each channel
//       within TOLERANCE (sixel's colours are percentages), taking a pixel on
//       a block's edge as either neighbour (terminals round the scale their
//       own way). Counted by the shot's text cells (9x16) or 8x8 blocks.
//   terminal_shot_compare cells SHOT.png SHOT_REF.png BACKGROUND X Y CELL_W CELL_H ROWS
//       The terminal's text from pixel (X, Y), cells of CELL_W x CELL_H, its
//       first ROWS rows of 80 cells against the shot's 9x16 cells: each cell
//       shows the same colours (those of its background and its glyph), in
//       the terminal's own font; the terminal's background stands for black
//       (the host leaves black blanks at the ends of rows unprinted).
//       smoothed-cells: for a font drawn smoothed, its edge pixels may mix
//       two of the cell's colours.
// Prints one line (and the first cells that differ); exit status 0 when they
// agree, 1 when not, 2 on bad arguments or files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/common/read_png.h"

namespace {

using pc::Picture;

std::uint32_t at(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                  static_cast<std::size_t>(x)];
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

std::string hex(std::uint32_t c) {
  char s[8];
  std::snprintf(s, sizeof s, "%06X", c & 0xFFFFFF);
  return s;
}

int compare_pixels(const Picture& shot, const Picture& ref, std::uint32_t background,
                   int tolerance) {
  int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (at(shot, x, y) != background) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) {
    std::cout << "no picture in the screenshot: all of it is the background\n";
    return 1;
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const bool text = ref.width == 720;
  const int cell_w = text ? 9 : 8, cell_h = text ? 16 : 8;
  const int cols = ref.width / cell_w, rows = ref.height / cell_h;
  std::vector<int> bad(static_cast<std::size_t>(cols * rows), 0);
  std::map<int, std::string> first;  // cell -> what it shows
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t got = at(shot, x0 + x, y0 + y);
      const int sx[2] = {static_cast<int>(1L * x * ref.width / w),
                         static_cast<int>((2L * x + 1) * ref.width / (2L * w))};
      const int sy[2] = {static_cast<int>(1L * y * ref.height / h),
                         static_cast<int>((2L * y + 1) * ref.height / (2L * h))};
      bool ok = false;
      for (int i = 0; i < 2 && !ok; ++i)
        for (int j = 0; j < 2 && !ok; ++j) ok = near(got, at(ref, sx[i], sy[j]), tolerance);
      if (ok) continue;
      const int cell = sy[0] / cell_h * cols + sx[0] / cell_w;
      if (bad[static_cast<std::size_t>(cell)]++ == 0)
        first[cell] = "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + hex(got) +
                      ", the shot's " + std::to_string(sx[0]) + "," + std::to_string(sy[0]) +
                      " is " + hex(at(ref, sx[0], sy[0]));
    }
  const int differ =
      static_cast<int>(std::count_if(bad.begin(), bad.end(), [](int n) { return n > 0; }));
  // 4:3 to within a terminal cell (at most 20x40 pixels) of rounding.
  const bool four_by_three = std::abs(3 * w - 4 * h) <= 4 * 40;
  std::cout << "picture " << w << "x" << h << " at " << x0 << "," << y0
            << (four_by_three ? " (4:3)" : " (NOT 4:3)") << ": " << differ << " of " << cols * rows
            << " cells differ\n";
  int shown = 0;
  for (const auto& [cell, what] : first) {
    if (++shown > 8) break;
    std::cout << "  cell " << cell % cols << "," << cell / cols << ": " << what << " ("
              << bad[static_cast<std::size_t>(cell)] << " pixels)\n";
  }
  return differ == 0 && four_by_three ? 0 : 1;
}

// The colours of a cell and how many pixels have each.
std::map<std::uint32_t, int> colours(const Picture& p, int x, int y, int w, int h) {
  std::map<std::uint32_t, int> out;
  for (int j = y; j < y + h && j < p.height; ++j)
    for (int i = x; i < x + w && i < p.width; ++i) ++out[at(p, i, j)];
  return out;
}

int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    d = std::max(
        d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return d;
}

// A colour that a font's smoothing makes of two: on the line from a to b.
bool between(std::uint32_t g, std::uint32_t a, std::uint32_t b, int tolerance) {
  double dot = 0, len = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ab =
        static_cast<double>(b >> shift & 0xFF) - static_cast<double>(a >> shift & 0xFF);
    dot += (static_cast<double>(g >> shift & 0xFF) - static_cast<double>(a >> shift & 0xFF)) * ab;
    len += ab * ab;
  }
  const double t = len > 0 ? std::clamp(dot / len, 0.0, 1.0) : 0.0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double want =
        static_cast<double>(a >> shift & 0xFF) +
        t * (static_cast<double>(b >> shift & 0xFF) - static_cast<double>(a >> shift & 0xFF));
    if (std::abs(static_cast<double>(g >> shift & 0xFF) - want) > tolerance) return false;
  }
  return true;
}

// Exact: the cell's colours are the shot cell's. Smoothed: each of the
// cell's colours is one of the shot cell's or a mix of two of them, and each
// of the shot cell's is the nearest of them to some pixel.
bool same_cell(const std::map<std::uint32_t, int>& want, const std::map<std::uint32_t, int>& got,
               bool smoothed) {
  if (!smoothed) {
    if (want.size() != got.size()) return false;
    for (const auto& [colour, n] : want)
      if (got.count(colour) == 0) return false;
    return true;
  }
  for (const auto& [g, n] : got) {
    bool mix = false;
    for (const auto& [a, na] : want)
      for (const auto& [b, nb] : want) mix = mix || between(g, a, b, 12);
    if (!mix) return false;
  }
  for (const auto& [f, nf] : want) {
    bool nearest = false;
    for (const auto& [g, n] : got) {
      bool closest = true;
      for (const auto& [o, no] : want)
        closest = closest && (o == f || distance(g, f) < distance(g, o));
      nearest = nearest || closest;
    }
    if (!nearest) return false;
  }
  return true;
}

int compare_cells(const Picture& shot, const Picture& ref, std::uint32_t background, int ox, int oy,
                  int cw, int ch, int rows, bool smoothed) {
  int differ = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 80; ++c) {
      const auto want = colours(ref, c * 9, r * 16, 9, 16);
      auto got = colours(shot, ox + c * cw, oy + r * ch, cw, ch);
      if (const auto unset = got.find(background); unset != got.end()) {
        got[0] += unset->second;
        got.erase(unset);
      }
      if (same_cell(want, got, smoothed)) continue;
      if (++differ > 8) continue;
      std::string w, g;
      for (const auto& [colour, n] : want) w += " " + hex(colour);
      for (const auto& [colour, n] : got) g += " " + hex(colour) + "x" + std::to_string(n);
      std::cout << "  cell " << c << "," << r << ": the shot has" << w << "; the terminal" << g
                << "\n";
    }
  std::cout << "text: " << differ << " of " << 80 * rows << " cells differ in colour\n";
  return differ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  const bool pixels = a.size() == 5 && a[0] == "pixels";
  const bool cells = a.size() == 9 && (a[0] == "cells" || a[0] == "smoothed-cells");
  if (!pixels && !cells) {
    std::cerr
        << "usage: terminal_shot_compare pixels SHOT.png REF.png RRGGBB TOLERANCE\n"
           "       terminal_shot_compare cells|smoothed-cells SHOT.png REF.png RRGGBB X Y CELL_W\n"
           "                             CELL_H ROWS\n";
    return 2;
  }
  const Picture shot = program_test::read_png(a[1]), ref = program_test::read_png(a[2]);
  if (shot.width == 0 || ref.width == 0) {
    std::cerr << "cannot read " << (shot.width == 0 ? a[1] : a[2]) << "\n";
    return 2;
  }
  if (pixels)
    return compare_pixels(shot, ref, static_cast<std::uint32_t>(std::stoul(a[3], nullptr, 16)),
                          std::stoi(a[4]));
  return compare_cells(shot, ref, static_cast<std::uint32_t>(std::stoul(a[3], nullptr, 16)),
                       std::stoi(a[4]), std::stoi(a[5]), std::stoi(a[6]), std::stoi(a[7]),
                       std::stoi(a[8]), a[0] == "smoothed-cells");
}
