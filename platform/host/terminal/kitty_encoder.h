// The picture as an image of the kitty graphics protocol, over a block of
// terminal cells.
//
// In:  the scanned-out picture (0xRRGGBB), the image's id, the cells it covers.
// Out: APC sequences (ESC _ G ... ESC \): the picture's RGB bytes deflated
//      (zlib) and in base64, 4096 bytes a sequence. The terminal scales the
//      picture onto the cells itself, with nearest pixels, so each pixel of
//      the card is a whole block of the terminal's and the bytes sent are
//      those of the card's picture, not of the terminal's; the cursor stays
//      where it is and no reply comes back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace pc::host {

class KittyEncoder {
 public:
  // Appends image `id` (1 or more) placed over cols x rows cells from the cursor.
  void encode(const Picture& picture, int id, int cols, int rows, std::string& out);

  // Appends the sequence that deletes image `id` and frees its data.
  static void erase(int id, std::string& out);

 private:
  std::vector<std::uint8_t> rgb_, deflated_;
};

}  // namespace pc::host
