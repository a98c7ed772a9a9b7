// MODEX: the unchained 256-colour modes (Mode X). ModeTable points at the 19
// parameter lists; Set_X_Mode sets one up from BIOS mode 13h, clears all
// video memory and sets the line pitch from the logical width.
#pragma once

#include <cstdint>

#include "platform/vga.h"

namespace wave {

// Parameter list: misc byte (0: not written), count N, N CRTC words (index in
// the low byte, value in the high byte), width word, height word.
extern const std::uint8_t X320Y200[], X320Y240[], X360Y200[], X360Y240[], X376Y282[], X320Y400[],
    X320Y480[], X360Y400[], X360Y480[], X360Y360[], X376Y308[], X376Y564[], X256Y240[], X256Y200[],
    X320Y200s[], X256Y154[], X256Y282[], X256Y70[], X320Y80[];
extern const std::uint8_t* const ModeTable[19];

// Segment of the planar graphics window.
inline constexpr std::uint16_t VGASeg = pc::kPlanarSegment;
extern std::uint16_t ModeXWidth;     // width word of the list last set up
extern std::uint16_t ModeXHeight;    // height word of the list last set up
extern std::uint16_t Scrw;           // logical line width in pixels
extern std::uint16_t ModeXLogWidth;  // bytes a line in each plane: Scrw / 4
extern std::uint16_t Mode;           // mode number last set up

// 0 when the mode was set, FFFFh (-1) for a mode number outside 0 to 18.
std::uint16_t Set_X_Mode(std::int16_t mode, std::uint16_t width);

}  // namespace wave
