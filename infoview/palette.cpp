// The palette module: SavePalette, SetBrightness and the two 64-step fades.
#include "infoview/palette.h"

#include "platform/console.h"
#include "platform/pc.h"
#include "platform/vga_ports.h"

namespace infoview {

// Keeps one copy of the VGA palette and fades by rewriting the whole DAC from it, level by level.
// Each level is scaled from SavedPalette and not from the DAC's present contents, so rounding does
// not build up and a fade to black can be reversed. SavePalette must come first: while the array
// is still zero, every level is black.
std::array<std::uint8_t, 768> SavedPalette{};

namespace {

// After the index is written, successive reads of the data port give red, green and blue, so the
// order of these reads matters.
void ReadDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  pc::outp(pc::kDacReadIndex, index);
  red = pc::inp(pc::kDacData);
  green = pc::inp(pc::kDacData);
  blue = pc::inp(pc::kDacData);
}

void WriteDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::outp(pc::kDacWriteIndex, index);
  pc::outp(pc::kDacData, red);
  pc::outp(pc::kDacData, green);
  pc::outp(pc::kDacData, blue);
}

// component x level as a 16-bit product, divided by 63 as a signed 16-bit
// number (truncating towards zero); the low byte of the quotient.
std::uint8_t Scale(std::uint8_t component, std::uint8_t level) {
  // Components and levels up to 63 give at most 3969, well inside 16 bits. Component 42 at level
  // 32 gives 1344, and 1344 / 63 is cut to 21.
  const auto product = static_cast<std::int16_t>(component * level);
  const auto quotient = static_cast<std::int16_t>(product / 63);
  return static_cast<std::uint8_t>(quotient);
}

}  // namespace

void SavePalette() {
  // An int counter, since an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int index = 0; index < 256; ++index) {
    const auto i = static_cast<std::size_t>(index);
    ReadDacEntry(static_cast<std::uint8_t>(index), SavedPalette[3 * i], SavedPalette[3 * i + 1],
                 SavedPalette[3 * i + 2]);
  }
}

void SetBrightness(std::uint8_t level) {
  for (int index = 0; index < 256; ++index) {
    const auto i = static_cast<std::size_t>(index);
    const std::uint8_t red = Scale(SavedPalette[3 * i], level);
    const std::uint8_t green = Scale(SavedPalette[3 * i + 1], level);
    const std::uint8_t blue = Scale(SavedPalette[3 * i + 2], level);
    WriteDacEntry(static_cast<std::uint8_t>(index), red, green, blue);
  }
}

void FadeToBlack(std::uint8_t delay) {
  // Signed, so that the step below 0 ends the loop.
  for (int level = 63; level >= 0; --level) {
    SetBrightness(static_cast<std::uint8_t>(level));
    pc::DelayMs(delay);
  }
}

void FadeFromBlack(std::uint8_t delay) {
  // At the last level, 63, Scale returns each component unchanged, so the fade ends on exactly the
  // saved palette.
  for (int level = 0; level <= 63; ++level) {
    SetBrightness(static_cast<std::uint8_t>(level));
    pc::DelayMs(delay);
  }
}

}  // namespace infoview
