// The stored data of wave, generated at build time by tools/wavedata from the
// sources in wave/data/ (font grids, credits text, glow rule and lettering,
// exit screen layers, credit lines, palette). The sizes are part of the form:
// a source that changes them no longer compiles.
#pragma once

#include <cstdint>

namespace wave {

// The proportional font: signature, 256 record offsets, records in code order.
extern const std::uint8_t FONTDATA[];
extern const std::uint16_t FONTDATASIZE;
// The credits: 557 characters and a zero.
extern const std::uint8_t ScrollText[558];
// The 64x64 glow sprite, row by row.
extern const std::uint8_t TINYHEARTDATA[64 * 64];
// The exit screen: 20 rows of 80 cells, character then attribute.
extern const std::uint8_t zel[3200];
// The credit under the exit screen, a DOS "$" string.
extern const std::uint8_t EndText[59];
// The DAC palette of the picture: 256 x (red, green, blue).
extern const std::uint8_t PALETTEDATA[768];
// 256 sin(2 pi i / 1024) rounded, i = 0 to 1279; Cosine is entry 256.
extern const std::int16_t Sine[1280];

}  // namespace wave
