// 0xRRGGBB pixels as the bytes of a canvas's ImageData: red, green, blue,
// alpha 255, in memory order (little-endian words 0xAABBGGRR).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::host {

inline void to_rgba(const std::vector<std::uint32_t>& pixels, std::vector<std::uint32_t>& out) {
  out.resize(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t p = pixels[i];
    out[i] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
  }
}

}  // namespace pc::host
