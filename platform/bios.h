// BIOS video services (INT 10h) as the programs call them, on the services
// (services.h) over a Machine, and the speaker as the BIOS and the programs
// drive it.
#pragma once

#include <cstdint>

namespace pc {

class Machine;
class Services;

// What the BIOS keeps in its data area for the video services.
struct BiosVideoState {
  std::uint8_t mode = 0x03;
  std::uint8_t cursor_row = 0;  // page 0, from 0
  std::uint8_t cursor_col = 0;
  std::uint16_t cursor_type = 0x0607;  // as last asked through 01h
  std::uint8_t columns = 80;
  std::uint8_t rows = 25;

  // The text cell under the cursor, counted from the top left.
  unsigned cursor_cell() const { return cursor_row * columns + cursor_col; }
};

// 00h set mode: 03h (80x25 colour text) or 13h (320x200, 256 colours, chain-4):
// registers as the VGA BIOS programs them, memory cleared (text: spaces in 07h;
// graphics: 0), the mode's default DAC palette loaded, cursor to 0,0.
void int10_set_mode(Services& s, std::uint8_t mode);
// The same mode set without the trace event: the BIOS's own set-up at power-on.
void bios_program_mode(Services& s, std::uint8_t mode);
// 01h cursor shape. Start bit 5 (as in FFh) hides the cursor. With the VGA
// BIOS's cursor emulation, a shape given for an 8-line cell is scaled to the
// 16-line cell: 06h-07h becomes the normal underline 0Dh-0Eh.
void int10_set_cursor_shape(Services& s, std::uint8_t start, std::uint8_t end);
// 02h cursor position of page 0 (row, column from 0); moves the hardware cursor.
void int10_set_cursor_position(Services& s, std::uint8_t page, std::uint8_t row, std::uint8_t col);
// 0Eh-style teletype output at the cursor in `attr` (the attribute is used for
// the blank row a scroll brings in and, when `write_attr`, for the character):
// 7 beeps, 8 back (not past column 0), 10 down, 13 to column 0; past column 79
// onto the next row; past row 24 the screen scrolls up.
void int10_teletype(Services& s, std::uint8_t ch, std::uint8_t attr, bool write_attr);
// The bell of the teletype: 896 Hz (divisor 0533h) for 31/64 s, as the BIOS beeps.
void bios_beep(Services& s);

// The speaker as programs drive it: timer channel 2 loaded with `divisor`
// (mode byte B6h, then the low and the high byte) and port 61h bits 0-1 set;
// off clears the two bits again.
void speaker_on(Machine& m, std::uint16_t divisor);
void speaker_off(Machine& m);

// The DAC palette the BIOS loads for mode 03h: the 64-colour EGA set in
// entries 0-63.
const std::uint8_t* default_text_palette();  // 768 bytes

}  // namespace pc
