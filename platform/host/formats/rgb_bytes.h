// 0xRRGGBB pixels as packed bytes (red, green, blue), the form libpng and
// chafa take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::host {

inline void pack_rgb(const std::vector<std::uint32_t>& pixels, std::vector<std::uint8_t>& out) {
  out.resize(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t p = pixels[i];
    out[3 * i] = static_cast<std::uint8_t>(p >> 16);
    out[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    out[3 * i + 2] = static_cast<std::uint8_t>(p);
  }
}

}  // namespace pc::host
