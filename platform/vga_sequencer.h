// VGA Sequencer (ports 3C4h index, 3C5h data): Reset 00h, Clocking Mode 01h,
// Map Mask 02h, Character Map Select 03h, Memory Mode 04h.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct Sequencer {
  std::uint8_t index = 0;
  std::array<std::uint8_t, 5> regs{};

  void write_data(std::uint8_t value) {
    if (index < regs.size()) regs[index] = value;
  }
  std::uint8_t read_data() const { return index < regs.size() ? regs[index] : 0xFF; }

  // Only bits 0-3 select planes.
  std::uint8_t map_mask() const { return regs[2] & 0x0F; }
  // Memory Mode bit 3: chain-4 (CPU address bits 0-1 pick the plane).
  bool chain4() const { return (regs[4] & 0x08) != 0; }
};

}  // namespace pc
