// VGA CRT Controller (ports 3D4h index, 3D5h data), registers 00h-18h.
// Bit 7 of Vertical Retrace End (11h) protects registers 00h-07h from writes,
// the whole of each (the line compare bit 4 of 07h too).
// The start address (0Ch high, 0Dh low) is read by the display only when it
// latches it at the start of a vertical retrace (Vga::latch_start_address).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct Crtc {
  std::uint8_t index = 0;
  std::array<std::uint8_t, 0x19> regs{};

  void write_data(std::uint8_t value) {
    if (index >= regs.size()) return;
    if (index <= 0x07 && protected_()) return;
    regs[index] = value;
  }
  std::uint8_t read_data() const { return index < regs.size() ? regs[index] : 0xFF; }

  bool protected_() const { return (regs[0x11] & 0x80) != 0; }
  std::uint16_t start_address() const {
    return static_cast<std::uint16_t>(regs[0x0C] << 8 | regs[0x0D]);
  }
  std::uint16_t cursor_location() const {
    return static_cast<std::uint16_t>(regs[0x0E] << 8 | regs[0x0F]);
  }
  std::uint8_t offset() const { return regs[0x13]; }
  bool doubleword() const { return (regs[0x14] & 0x40) != 0; }
  bool byte_mode() const { return (regs[0x17] & 0x40) != 0; }
  bool cursor_disabled() const { return (regs[0x0A] & 0x20) != 0; }
  std::uint8_t cursor_start() const { return regs[0x0A] & 0x1F; }
  std::uint8_t cursor_end() const { return regs[0x0B] & 0x1F; }
};

}  // namespace pc
