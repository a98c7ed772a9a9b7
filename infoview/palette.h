// The palette module: one copy of the VGA DAC taken at start-up, and fades
// that rewrite all 256 entries as that copy scaled to a brightness level.
//
// In:  the DAC as the program finds it (read once through 3C7h/3C9h).
// Out: DAC writes through 3C8h/3C9h, one entry at a time with its index set
//      anew; brightness 63 is the saved palette, 0 black.
#pragma once

#include <array>
#include <cstdint>

namespace infoview {

// 256 entries of red, green, blue (0-63), as read back from the DAC.
extern std::array<std::uint8_t, 768> SavedPalette;

void SavePalette();
// Writes every entry of SavedPalette scaled to level/63, rounded towards zero.
void SetBrightness(std::uint8_t level);
// Levels 63 down to 0, each followed by DelayMs(delay).
void FadeToBlack(std::uint8_t delay);
// Levels 0 up to 63, each followed by DelayMs(delay).
void FadeFromBlack(std::uint8_t delay);

}  // namespace infoview
