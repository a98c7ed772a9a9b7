// A sixel image read back as a terminal draws it, for the tests: its raster
// size, its colours as 8-bit values (percentages taken back as xterm does),
// and which pixels were painted at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::host::test {

// Turns one sixel string into a pixel grid that tests can compare. read_sixel walks the bytes
// once, with one index shared by its helpers, and fills pixels and painted row by row. A failed
// read returns with error set and ok false, though the size and some pixels may already be filled
// in, so check ok first. through_percent rounds an expected colour with the same from_percent that
// the reader uses.
struct SixelImage {
  bool ok = false;
  int width = 0, height = 0;  // the raster attributes
  int registers_used = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::vector<bool> painted;
  std::string error;

  // x must be within 0..width-1 and y within 0..height-1.
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  bool painted_at(int x, int y) const { return painted[static_cast<std::size_t>(y * width + x)]; }
};

// Percent back to 8 bits, rounded to the nearest.
inline std::uint32_t from_percent(int p) {
  return static_cast<std::uint32_t>((p * 255 + 50) / 100);
}
// 0xRRGGBB as sixel's percentages make it.
inline std::uint32_t through_percent(std::uint32_t rgb) {
  std::uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const std::uint32_t c = rgb >> shift & 0xFF;
    // 0xAA is 170, which becomes 67 percent and comes back as 171, so 0xAA returns as 0xAB.
    out |= from_percent(static_cast<int>((c * 100 + 127) / 255)) << shift;
  }
  return out;
}

// Reads one DCS ... q ... ST image.
inline SixelImage read_sixel(std::string_view s) {
  SixelImage img;
  const auto fail = [&](const std::string& why) {
    img.error = why;
    return img;
  };
  if (!s.starts_with("\x1bP")) return fail("no DCS");
  const std::size_t q = s.find('q');
  if (q == std::string_view::npos || !s.ends_with("\x1b\\")) return fail("no q or no ST");
  std::size_t i = q + 1;
  // Leaves out the two bytes of the closing ST, so they are not parsed as image data.
  const std::size_t end = s.size() - 2;
  // Stops at the first non-digit and gives 0 when there is none; callers step over the separators
  // themselves.
  auto number = [&]() {
    int n = 0;
    while (i < end && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
  };
  if (i >= end || s[i] != '"') return fail("no raster attributes");
  ++i;
  number();
  ++i;
  number();
  ++i;
  img.width = number();
  ++i;
  img.height = number();
  if (img.width <= 0 || img.height <= 0) return fail("no size");
  img.pixels.assign(static_cast<std::size_t>(img.width * img.height), 0);
  img.painted.assign(img.pixels.size(), false);
  std::vector<std::uint32_t> colours(1024, 0);
  std::vector<bool> defined(1024, false);
  int reg = 0, x = 0, band = 0;
  while (i < end) {
    const char c = s[i];
    if (c == '#') {
      ++i;
      reg = number();
      if (reg >= 1024) return fail("register out of range");
      if (i < end && s[i] == ';') {
        ++i;
        if (number() != 2) return fail("not RGB");
        std::uint32_t rgb = 0;
        for (int k = 0; k < 3; ++k) {
          ++i;
          rgb = rgb << 8 | from_percent(number());
        }
        colours[static_cast<std::size_t>(reg)] = rgb;
        // A register defined again changes colour but is counted once.
        if (!defined[static_cast<std::size_t>(reg)]) ++img.registers_used;
        defined[static_cast<std::size_t>(reg)] = true;
      } else if (!defined[static_cast<std::size_t>(reg)]) {
        return fail("register used before it is defined");
      }
      continue;
    }
    int count = 1;
    if (c == '!') {
      ++i;
      count = number();
    }
    const char d = s[i++];
    if (d == '$') {
      x = 0;
    } else if (d == '-') {
      x = 0;
      band += 6;
    } else if (d >= '?' && d <= '~') {
      // The lowest bit is the top row of the band: 'A' gives 2, so only the second row is painted.
      const int bits = d - '?';
      for (int k = 0; k < count; ++k, ++x)
        for (int b = 0; b < 6; ++b) {
          // Clear bits keep what an earlier colour painted in this band, and may fall outside the
          // raster, as when the height is no multiple of 6.
          if (!(bits >> b & 1)) continue;
          const int y = band + b;
          if (x >= img.width || y >= img.height) return fail("painted outside the raster");
          const std::size_t at = static_cast<std::size_t>(y * img.width + x);
          img.pixels[at] = colours[static_cast<std::size_t>(reg)];
          img.painted[at] = true;
        }
    } else {
      return fail(std::string("unexpected byte ") + d);
    }
  }
  img.ok = true;
  return img;
}

}  // namespace pc::host::test
