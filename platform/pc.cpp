// The x86 string stores on the current Machine.
#include "platform/pc.h"

#include <algorithm>

namespace pc {

void rep_stosw(std::uint16_t segment, std::uint16_t offset, std::uint16_t value,
               std::uint32_t count) {
  Vga& vga = machine().vga;
  const auto lo = static_cast<std::uint8_t>(value), hi = static_cast<std::uint8_t>(value >> 8);
  // The sum is 64-bit, so a large count cannot wrap past the test. Offset 0x8000 with 0x4000 words
  // ends exactly at 0x10000 and still qualifies; one word more goes to the loop below.
  if (segment == kPlanarSegment && !vga.sequencer.chain4() && vga.sequencer.map_mask() == 0x0F &&
      offset + 2ull * count <= 0x10000) {
    // A page clear: every plane takes the same bytes, with no wrap inside.
    for (auto& plane : vga.planes) {
      std::uint8_t* p = plane.data() + offset;
      if (lo == hi) {
        std::fill_n(p, 2 * count, lo);
      } else {
        for (std::uint32_t i = 0; i < count; ++i) {
          p[2 * i] = lo;
          p[2 * i + 1] = hi;
        }
      }
    }
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    pokeb(segment, offset, lo);
    // At offset 0xFFFF the cast puts the high byte at offset 0 of the same segment.
    pokeb(segment, static_cast<std::uint16_t>(offset + 1), hi);
    offset = static_cast<std::uint16_t>(offset + 2);
  }
}

// The source must hold count bytes, taken in ascending order; for a segment other than text or
// planar it is not read and nothing is stored.
void rep_movsb(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
               std::uint32_t count) {
  Vga& vga = machine().vga;
  if (segment == kTextSegment) {
    for (std::uint32_t i = 0; i < count; ++i)
      vga.write_text(static_cast<std::uint16_t>(offset + i), source[i]);
  } else if (segment == kPlanarSegment) {
    for (std::uint32_t i = 0; i < count; ++i)
      vga.write_planar(static_cast<std::uint16_t>(offset + i), source[i]);
  }
}

}  // namespace pc
