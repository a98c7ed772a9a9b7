// Screen shots: the adapter as it is now, written in the form the file name
// picks.
//   .png    the scan-out picture (720x400 text, 320x200 in 256 colours)
//   .txt    the 25 rows of the visible text page, 80 characters each, code
//           page 437 as Unicode (0 as a space), UTF-8, each row ended by "\n"
//   .cells  the 4000 bytes of the visible text page (character, attribute)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace pc::host {

std::string text_shot(const Vga& vga);
std::vector<std::uint8_t> cells_shot(const Vga& vga);

// False (with `error` saying why) when the file cannot be written.
bool write_shot(const std::string& path, const Machine& machine, std::string& error);

}  // namespace pc::host
