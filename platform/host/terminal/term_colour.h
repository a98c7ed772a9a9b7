// Colours as a terminal takes them: 24-bit, the 256-colour palette or the 16
// ANSI colours, chosen from COLORTERM/TERM or by --colors.
//
// In:  0xRRGGBB colours as the card shows them (after attribute palette and DAC).
// Out: a TermColour at the terminal's depth, and the SGR parameters that set it.
// The 256-colour form uses the colour cube and grey ramp (16-255), never the
// 16 system colours that terminal themes redefine; the 16-colour form maps
// to the nearest of the card's own 16 text colours and names its ANSI slot.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/options/options.h"

namespace pc::host {

enum class ColourDepth { kTrue, k256, k16 };

// 0xRRGGBB at depth kTrue; kIndexed | n (n 0-255) for the palette depths.
using TermColour = std::uint32_t;
inline constexpr TermColour kIndexed = 1u << 24;

// From the environment's COLORTERM and TERM (either may be null).
ColourDepth detect_colour_depth(const char* colorterm, const char* term);
ColourDepth colour_depth_for(TerminalColours option, const char* colorterm, const char* term);

TermColour quantise(std::uint32_t rgb, ColourDepth depth);

// Appends n in decimal, as escape sequence parameters are written.
void append_number(std::string& out, long long n);

// Appends the SGR parameters (no CSI, no 'm') for a foreground or background.
void append_sgr_colour(std::string& out, TermColour colour, bool background);

}  // namespace pc::host
