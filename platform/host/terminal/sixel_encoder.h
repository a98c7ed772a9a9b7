// The picture as sixels: a terminal's own pixels, one colour register for
// each colour of the picture.
//
// In:  the scanned-out picture (0xRRGGBB), the size it is shown at on the
//      terminal (out_w x out_h pixels: shown pixel (x, y) is the picture's
//      pixel (x * width / out_w, y * height / out_h), so each pixel of the
//      card is a whole block of the terminal's), the part of that shown
//      picture to send, and how many colour registers the terminal has.
// Out: one sixel image (DCS ... ST) of that part, at 1:1 pixel aspect, every
//      pixel painted (no pixel left to the terminal's background).
// A picture of the card has at most 256 colours, so each maps onto a
// register of its own, as exact as sixel's percent colours allow; a terminal
// with fewer registers gets the colours with their low bits dropped until
// they fit. Each band of six rows is sent colour by colour, only where the
// colour is, with runs of equal columns counted; the work follows the
// picture's columns, not the terminal's, so a larger picture costs little
// more to encode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host/picture/picture_geometry.h"

namespace pc::host {

class SixelEncoder {
 public:
  // Appends the image of `part` (in shown pixels, inside out_w x out_h).
  void encode(const Picture& picture, int out_w, int out_h, const Rect& part, int registers,
              std::string& out);

  struct Slot {  // of the table of colours to registers
    std::uint32_t rgb;
    std::uint16_t reg;
  };

 private:
  struct Mark {
    std::uint16_t run;  // the column run it is in
    std::uint8_t bits;  // which of the band's six rows
  };
  struct Run {
    int column;  // the picture's column
    int first;   // the first shown column, from the part's left
    int count;   // shown columns
  };
  bool index_colours(const Picture& picture, int first_row, int last_row, int registers);

  std::vector<Run> runs_;
  std::vector<int> rows_;               // the picture's row of each shown row of the part
  std::vector<std::uint16_t> index_;    // register of each pixel of the rows and runs used
  std::vector<std::uint32_t> colours_;  // register -> 0xRRGGBB
  std::vector<Slot> slots_;
  std::vector<std::vector<Mark>> marks_;  // per register, in one band
  std::vector<std::uint16_t> in_band_;    // the registers a band uses, in first-use order
};

}  // namespace pc::host
