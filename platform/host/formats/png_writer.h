// A Picture as a PNG file: 8-bit RGB, the picture's own size. Used for the
// --shot files and by the tools that render pictures.
#pragma once

#include <string>

#include "platform/display.h"

namespace pc::host {

// False (with `error` saying why) when the file cannot be written.
bool write_png(const std::string& path, const pc::Picture& picture, std::string& error);

}  // namespace pc::host
