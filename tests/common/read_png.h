// A PNG file read back into a Picture (0xRRGGBB) by the host's reader; an
// empty Picture when it cannot be read. For the tests that look at pictures
// the system or another program wrote.
#pragma once

#include <string>

#include "platform/display.h"
#include "platform/host/formats/png_reader.h"

namespace program_test {

inline pc::Picture read_png(const std::string& path) {
  pc::Picture picture;
  std::string error;
  pc::host::read_png(path, picture, error);
  return picture;
}

}  // namespace program_test
