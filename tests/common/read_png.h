// A PNG file read back into a Picture (0xRRGGBB), through libpng's simple
// API; an empty Picture when it cannot be read. For the tests that look at
// pictures the system or another program wrote.
#pragma once

#include <png.h>

#include <string>
#include <vector>

#include "platform/display.h"

namespace program_test {

inline pc::Picture read_png(const std::string& path) {
  pc::Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 |
                             rgb[i + 2]);
  return picture;
}

}  // namespace program_test
