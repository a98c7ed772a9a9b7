// Colour depth detection and quantisation for the terminal host.
#include "platform/host/terminal/term_colour.h"

#include <array>
#include <charconv>
#include <string_view>

#include "platform/bios.h"
#include "platform/display.h"
#include "platform/vga_dac.h"

namespace pc::host {
namespace {

// The card's 16 text colours in the default palette: mode 03h's attribute
// palette into the DAC the BIOS loads. (Worked out on first use, once the
// BIOS's tables exist.)
std::array<std::uint32_t, 16> card_colours() {
  std::array<std::uint32_t, 16> c{};
  const std::uint8_t* dac = default_text_palette();
  for (std::size_t i = 0; i < c.size(); ++i) {
    const std::uint8_t* e = dac + 3 * kTextAttributePalette[i];
    c[i] = std::uint32_t{dac_to_8bit(e[0])} << 16 | std::uint32_t{dac_to_8bit(e[1])} << 8 |
           dac_to_8bit(e[2]);
  }
  return c;
}

// The ANSI slot that conventionally shows each card colour (VGA orders
// blue/red the other way round).
constexpr std::array<std::uint8_t, 16> kAnsiSlot = {0, 4,  2,  6,  1, 5,  3,  7,
                                                    8, 12, 10, 14, 9, 13, 11, 15};
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

// Squared distance, weighted roughly by the eye's sensitivity.
int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  const int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

int nearest_cube_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

TermColour quantise_256(std::uint32_t rgb) {
  const int r = red(rgb), g = green(rgb), b = blue(rgb);
  const int ri = nearest_cube_level(r), gi = nearest_cube_level(g), bi = nearest_cube_level(b);
  const int cube = 16 + 36 * ri + 6 * gi + bi;
  const int cube_d = distance(r, g, b, kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]);
  // Grey ramp 232-255: 8, 18, ... 238.
  const int avg = (r + g + b) / 3;
  int step = (avg - 8 + 5) / 10;
  step = step < 0 ? 0 : step > 23 ? 23 : step;
  const int grey = 8 + 10 * step;
  const int grey_d = distance(r, g, b, grey, grey, grey);
  return kIndexed | static_cast<TermColour>(grey_d < cube_d ? 232 + step : cube);
}

TermColour quantise_16(std::uint32_t rgb) {
  static const std::array<std::uint32_t, 16> kCardColours = card_colours();
  int best = 0, best_d = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = kCardColours[i];
    const int d = distance(red(rgb), green(rgb), blue(rgb), red(c), green(c), blue(c));
    if (d < best_d) best = i, best_d = d;
  }
  return kIndexed | kAnsiSlot[best];
}

// Light when its luma (Rec. 709) is at least half: the card's light grey,
// cyan and yellow are, its blue, red, brown and dark grey are not.
TermColour dark_or_light(std::uint32_t rgb) {
  const int luma = (2126 * red(rgb) + 7152 * green(rgb) + 722 * blue(rgb)) / 10000;
  return luma >= 128 ? kLight : kDark;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }

}  // namespace

void append_number(std::string& out, long long n) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  out.append(buf, end);
}

ColourDepth detect_colour_depth(const char* colorterm, const char* term) {
  const std::string_view ct = colorterm ? colorterm : "";
  const std::string_view t = term ? term : "";
  if (ct == "truecolor" || ct == "24bit" || contains(t, "direct")) return ColourDepth::kTrue;
  if (contains(t, "256") || ct == "256color" || contains(t, "kitty")) return ColourDepth::k256;
  return ColourDepth::k16;
}

ColourDepth colour_depth_for(TerminalColours option, const char* colorterm, const char* term,
                             const char* no_color) {
  switch (option) {
    case TerminalColours::kTrue:
      return ColourDepth::kTrue;
    case TerminalColours::k256:
      return ColourDepth::k256;
    case TerminalColours::k16:
      return ColourDepth::k16;
    case TerminalColours::kAuto:
      break;
  }
  if (no_color && *no_color) return ColourDepth::kNone;
  return detect_colour_depth(colorterm, term);
}

TermColour quantise(std::uint32_t rgb, ColourDepth depth) {
  rgb &= 0xFFFFFF;
  switch (depth) {
    case ColourDepth::kTrue:
      return rgb;
    case ColourDepth::k256:
      return quantise_256(rgb);
    case ColourDepth::k16:
      return quantise_16(rgb);
    case ColourDepth::kNone:
      return dark_or_light(rgb);
  }
  return rgb;
}

void append_sgr_colour(std::string& out, TermColour colour, bool background) {
  if (colour == kDark || colour == kLight) {
    // The terminal's own colours; the background's shade turns reverse
    // video on or off, and the glyph shows in the other one.
    out += !background ? "39" : colour == kLight ? "49;7" : "49;27";
    return;
  }
  if (!(colour & kIndexed)) {
    out += background ? "48;2;" : "38;2;";
    append_number(out, colour >> 16 & 0xFF);
    out += ';';
    append_number(out, colour >> 8 & 0xFF);
    out += ';';
    append_number(out, colour & 0xFF);
    return;
  }
  const unsigned n = colour & 0xFF;
  if (n < 8) {
    append_number(out, (background ? 40 : 30) + n);
  } else if (n < 16) {
    append_number(out, (background ? 100 : 90) + n - 8);
  } else {
    out += background ? "48;5;" : "38;5;";
    append_number(out, n);
  }
}

}  // namespace pc::host
