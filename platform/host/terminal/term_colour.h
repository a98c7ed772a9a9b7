// Colours as a terminal takes them: 24-bit, the 256-colour palette, the 16
// ANSI colours, or none, chosen from NO_COLOR, COLORTERM and TERM or by
// --colors.
//
// In:  0xRRGGBB colours as the card shows them (after attribute palette and DAC).
// Out: a TermColour at the terminal's depth, and the SGR parameters that set it.
// The 256-colour form uses the colour cube and grey ramp (16-255), never the
// 16 system colours that terminal themes redefine; the 16-colour form maps
// to the nearest of the card's own 16 text colours and names its ANSI slot.
// Without colours (NO_COLOR) each colour is dark or light: a cell on a light
// background shows in reverse video, its glyph always in the other shade, so
// that text stays readable and a highlight bar still shows; no colour is set.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/options/options.h"

namespace pc::host {

enum class ColourDepth { kTrue, k256, k16, kNone };

// 0xRRGGBB at depth kTrue; kIndexed | n (n 0-255) for the palette depths;
// kDark or kLight without colours.
using TermColour = std::uint32_t;
inline constexpr TermColour kIndexed = 1u << 24;
inline constexpr TermColour kDark = kIndexed | 0x100;
inline constexpr TermColour kLight = kIndexed | 0x200;

// From the environment's COLORTERM and TERM (either may be null).
ColourDepth detect_colour_depth(const char* colorterm, const char* term);
// --colors' depth; with auto, none when `no_color` (the environment's
// NO_COLOR) is set and not empty, as that convention asks, else the
// detected one.
ColourDepth colour_depth_for(TerminalColours option, const char* colorterm, const char* term,
                             const char* no_color = nullptr);

TermColour quantise(std::uint32_t rgb, ColourDepth depth);

// Appends n in decimal, as escape sequence parameters are written.
void append_number(std::string& out, long long n);

// Appends the SGR parameters (no CSI, no 'm') for a foreground or background.
void append_sgr_colour(std::string& out, TermColour colour, bool background);

}  // namespace pc::host
