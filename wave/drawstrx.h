// DRAWSTRX: the wave scroller. Draw_String draws the credits text in a
// proportional font into a Mode X page, one pixel column at a time, each
// screen column shifted down by its HeartPath entry.
#pragma once

#include <cstdint>

namespace wave {

// Byte offset (row x 80) of the text's top row in each screen column 0-319.
extern const std::uint16_t HeartPath[320];

// Working state, set afresh at every call.
extern std::uint16_t ColumnNum;  // screen column being drawn
extern std::uint16_t PlaneNum;   // Map Mask index 02h | plane mask (bit twice) << 8

// Draws `text` in `font` from text column `start` on into the page at `page`.
// 0 when drawn; FFFFh when `start` lies at or beyond the end of the text.
std::uint16_t Draw_String(const std::uint8_t* font, const std::uint8_t* text, std::uint16_t start,
                          std::uint16_t page);

}  // namespace wave
