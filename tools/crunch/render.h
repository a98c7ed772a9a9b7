// A whole crunched picture as one PNG, through the emulated PC: the stream is
// decoded by UncrunchScreen into text memory 25 rows at a time (destinations
// 0, -2000, -4000, ...), each page is scanned out as the display shows it, and
// the pages are stitched into one picture 720 pixels wide, 16 a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crunch {

bool render_png(const std::vector<std::uint8_t>& stream, int rows, const std::string& path,
                std::string& error);

}  // namespace crunch
