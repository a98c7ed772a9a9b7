// BITMAP: the additive blit of the glow sprites. add_bitmap adds a bitmap into
// a Mode X page plane by plane, each sum clamped at 255.
#pragma once

#include <cstdint>

namespace wave {

// Working state of add_bitmap.
extern std::uint8_t Plane;          // plane being drawn, 0 to 3
extern const std::uint8_t* Source;  // the plane's first bitmap pixel
extern std::uint16_t Target;        // page offset of the top-left byte
extern std::uint16_t TempRow;       // page offset of the current row

// Adds the Width x Height bitmap (row by row) at column 4 x (X div 4), row Y
// of the page at ScrnOffs. Width is a multiple of 4. Nothing is clipped.
void add_bitmap(std::uint16_t X, std::uint16_t Y, std::uint16_t ScrnOffs, std::uint16_t Width,
                std::uint16_t Height, const std::uint8_t* Bitmap);

}  // namespace wave
