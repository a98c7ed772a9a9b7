// Crunching: the rows of an ArtSource as the byte stream that UncrunchScreen
// expands.
//
// In:  an ArtSource (cells with their attributes, the leading attribute, the
//      number of line codes).
// Out: the stream: a foreground and a background code for the leading
//      attribute; then each row's cells left to right, each attribute change
//      as a foreground and/or background code just before the cell that needs
//      it; 3 or more equal spaces as a space run (25, N), 4 or more equal other
//      cells as a character run (26, N, C), with N + 1 cells; a line code after
//      every row; bare line codes up to the stated count. The choice is fixed,
//      so a source always crunches to the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/crunch/art_source.h"

namespace crunch {

inline constexpr std::uint8_t kLineCode = 24;
inline constexpr std::uint8_t kSpaceRunCode = 25;
inline constexpr std::uint8_t kCharRunCode = 26;
inline constexpr std::uint8_t kBackgroundCode = 16;

std::vector<std::uint8_t> crunch_art(const ArtSource& art);

}  // namespace crunch
