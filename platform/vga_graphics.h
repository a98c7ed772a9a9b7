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
  // A CPU write stores its byte unchanged: write mode 0 (05h), no rotation
  // or logical operation (03h), no set/reset (01h), the full bit mask (08h).
  // A CPU read gives the plane's byte: read mode 0 (05h bit 3).
  bool plain_writes() const {
    return (regs[5] & 0x03) == 0 && (regs[3] & 0x1F) == 0 && (regs[1] & 0x0F) == 0 &&
           regs[8] == 0xFF;
  }
  bool plain_reads() const { return (regs[5] & 0x08) == 0; }
};

}  // namespace pc
