// XBin (.XB): a text picture with its own palette and font, so that it shows
// as the card showed it at that moment, also in the middle of a palette fade.
//
// In:  cells row by row (character, attribute), `width` cells a row; the 16
//      text colours as 6-bit DAC values; the picture's credits.
// Out: the header "XBIN" 1Ah, width, height, font height 16, flags (palette
//      and font present; not compressed, blink mode, 256 characters); the
//      palette (16 x red, green, blue, 0-63); the 8x16 ROM font (4096 bytes);
//      the cells as they are; then the end-of-file byte and a SAUCE record
//      (XBin, TInfo1 the width, TInfo2 the height).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/formats/sauce.h"
#include "platform/vga.h"

namespace pc::host {

inline constexpr std::size_t kXBinHeaderSize = 11;
inline constexpr std::uint8_t kXBinPalette = 0x01;
inline constexpr std::uint8_t kXBinFont = 0x02;

using TextPalette = std::array<std::array<std::uint8_t, 3>, 16>;

// Text colours 0-15 as the adapter shows them now: through the attribute
// palette of mode 03h to the DAC's 6-bit entries.
TextPalette text_palette(const Vga& vga);

std::vector<std::uint8_t> xbin_file(std::span<const std::uint8_t> cells, int width,
                                    const TextPalette& palette, const SauceCredits& credits);

}  // namespace pc::host
