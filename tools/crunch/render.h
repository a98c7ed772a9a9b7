// A whole crunched picture through the emulated PC: the stream is decoded by
// UncrunchScreen into text memory 25 rows at a time (destinations 0, -2000,
// -4000, ...), each page cleared first, and the pages are put together:
//   decode_picture  the cells, 80 a row (character, attribute), for the
//                   art scene's files
//   render_png      each page scanned out as the display shows it, stitched
//                   into one picture 720 pixels wide, 16 a row
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crunch {

// Rows a picture of `listed` rows takes: at least a screen's 25.
int picture_rows(std::size_t listed);

// rows x 80 cells, two bytes each; cells that the stream leaves alone are
// blank (a space in black).
std::vector<std::uint8_t> decode_picture(const std::vector<std::uint8_t>& stream, int rows);

bool render_png(const std::vector<std::uint8_t>& stream, int rows, const std::string& path,
                std::string& error);

}  // namespace crunch
