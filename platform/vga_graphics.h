// VGA Graphics Controller (ports 3CEh index, 3CFh data). The programs only set
// Read Map Select (04h); write mode 0 with no rotation, set/reset or bit mask
// is what the adapter does, as BIOS modes leave it. Miscellaneous (06h) bit 0
// tells graphics from text, which the scan-out follows.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct GraphicsController {
  std::uint8_t index = 0;
  std::array<std::uint8_t, 9> regs{};

  void write_data(std::uint8_t value) {
    if (index < regs.size()) regs[index] = value;
  }
  std::uint8_t read_data() const { return index < regs.size() ? regs[index] : 0xFF; }

  std::uint8_t read_map_select() const { return regs[4] & 0x03; }
  bool graphics() const { return (regs[6] & 0x01) != 0; }
};

}  // namespace pc
