// Binary text (.BIN): a text picture as the adapter's memory holds it.
//
// In:  cells row by row, a character and an attribute byte each, `width`
//      cells a row, and the picture's credits.
// Out: the cells as they are, then the end-of-file byte and a SAUCE record
//      that says how the card showed them: BinaryText, FileType the width
//      halved, TInfo1 the width, the 9-dot font "IBM VGA" on a 4:3 screen,
//      attribute bit 7 as blink (non-blink flag clear). The height follows
//      from the size, as the format has no header.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/formats/sauce.h"

namespace pc::host {

// `width` is even, 2 to 510 cells (FileType holds it halved).
std::vector<std::uint8_t> binary_text_file(std::span<const std::uint8_t> cells, int width,
                                           const SauceCredits& credits);

}  // namespace pc::host
