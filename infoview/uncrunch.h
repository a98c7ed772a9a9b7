// The decoder of crunched text screens: a stream of character, colour, run
// and line codes expanded straight into the 80x25 colour text screen.
#pragma once

#include <cstdint>

namespace infoview {

// Expands the first `length` bytes of `source` into text memory at B800h.
// `destination` is the signed cell offset of the stream's first row (0 is
// row 1, column 1; 80 x (k - 1) is row k); cells outside 0-1999 are dropped.
void UncrunchScreen(const std::uint8_t* source, std::int16_t destination, std::uint16_t length);
// The decoder's variables back to their values at load.
void InitUncrunch();

}  // namespace infoview
