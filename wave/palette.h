// PALETTE: the fades of wave. fade_to moves a working palette one unit a step
// towards a target and loads it into the DAC; fade_out dims the DAC itself to
// black in 64 steps. Every step draws one frame through RefreshScreen.
#pragma once

#include <cstdint>

#include "wave/wavedata.h"  // PALETTEDATA

namespace wave {

// The working palette: all black at program start.
extern std::uint8_t CurrentPal[768];

void fade_to(std::uint8_t* pal, const std::uint8_t* target);
void fade_out();

}  // namespace wave
