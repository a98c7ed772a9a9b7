// A PNG file read back into pixels: 0xAARRGGBB for the window's icon, or a
// Picture (0xRRGGBB) for the tests that look at the pictures the programs
// or other tools wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace pc::host {

// Pixels with their alpha: 0xAARRGGBB, row by row, alpha not premultiplied
// (255 where the file has no alpha).
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// False (with `error` saying why) when the file cannot be read, is no PNG,
// or holds more pixels than any picture this system writes.
bool read_png(const std::string& path, ArgbImage& image, std::string& error);

// The same with the alpha dropped: transparent parts are black.
bool read_png(const std::string& path, pc::Picture& picture, std::string& error);

}  // namespace pc::host
