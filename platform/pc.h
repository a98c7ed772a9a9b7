// What a DOS program sees of the PC: port I/O, the video memory windows, the
// x86 string stores, and the BIOS and DOS calls, all on the current Services
// (services.h) and its Machine.
#pragma once

#include <cstdint>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/services.h"

namespace pc {

inline std::uint8_t inp(std::uint16_t port) { return machine().in(port); }
inline void outp(std::uint16_t port, std::uint8_t value) { machine().out(port, value); }
// A 16-bit OUT: low byte to `port`, high byte to `port` + 1.
inline void outpw(std::uint16_t port, std::uint16_t value) {
  Machine& m = machine();
  m.out(port, static_cast<std::uint8_t>(value));
  m.out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

// Byte and word stores and loads in segment A000h (planar) or B800h (text).
// Other segments read FFh and ignore writes. Offsets are 16-bit and wrap.
inline void pokeb(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  Vga& vga = machine().vga;
  if (segment == kPlanarSegment)
    vga.write_planar(offset, value);
  else if (segment == kTextSegment)
    vga.write_text(offset, value);
}
inline std::uint8_t peekb(std::uint16_t segment, std::uint16_t offset) {
  const Vga& vga = machine().vga;
  if (segment == kPlanarSegment) return vga.read_planar(offset);
  if (segment == kTextSegment) return vga.read_text(offset);
  return 0xFF;
}
inline void pokew(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  pokeb(segment, offset, static_cast<std::uint8_t>(value));
  pokeb(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

// REP STOSW: `count` words of `value` from segment:offset on.
void rep_stosw(std::uint16_t segment, std::uint16_t offset, std::uint16_t value,
               std::uint32_t count);
// REP MOVSB from program data into segment:offset.
void rep_movsb(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
               std::uint32_t count);

// INT 10h and INT 21h on the current Services (bios.h and dos.h have each
// service, on a given Services).
inline void int10_set_mode(std::uint8_t mode) { int10_set_mode(services(), mode); }  // AH=00h
inline void int10_set_cursor_shape(std::uint8_t start, std::uint8_t end) {           // AH=01h
  int10_set_cursor_shape(services(), start, end);
}
inline void int10_set_cursor_position(std::uint8_t page, std::uint8_t row,  // AH=02h
                                      std::uint8_t col) {
  int10_set_cursor_position(services(), page, row, col);
}
inline bool int21_direct_input(std::uint8_t& ch) { return int21_direct_input(services(), ch); }
inline void int21_print_string(const std::uint8_t* text) { int21_print_string(services(), text); }
[[noreturn]] inline void int21_exit(std::uint8_t code) { int21_exit(services(), code); }

}  // namespace pc
