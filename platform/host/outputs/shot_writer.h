// Screen shots: the adapter as it is now, written in the form the file name
// picks.
//   .png    the scan-out picture (720x400 text, 320x200 in 256 colours)
//   .txt    the 25 rows of the visible text page, 80 characters each, code
//           page 437 as Unicode (0 as a space), UTF-8, each row ended by "\n"
//   .cells  the 4000 bytes of the visible text page (character, attribute)
//   .bin    the same bytes as binary text with a SAUCE record
//   .xb     the same as XBin, with the palette of this moment and the ROM font
// All but .png hold the text page: in the 256-colour mode they are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/formats/sauce.h"
#include "platform/machine.h"

namespace pc::host {

std::string text_shot(const Vga& vga);
std::vector<std::uint8_t> cells_shot(const Vga& vga);

// The program whose screen a shot holds, for the SAUCE record of .bin and .xb.
struct ShotProgram {
  std::string name;
  std::string version;
};

// The SAUCE credits of a shot taken now: the title names the program and the
// moment ("infoview at 45000 ms"), the author the program and its version,
// the group the pack's; the date is the run's.
SauceCredits shot_credits(const ShotProgram& program, const Machine& machine);

// False (with `error` saying why) when the file cannot be written.
bool write_shot(const std::string& path, const Machine& machine, const ShotProgram& program,
                std::string& error);

}  // namespace pc::host
