// WAVE: the program. Start sets the Mode X page pair up, fades in, runs the
// frame loop until the text has scrolled through or a key is pressed, fades
// out and leaves through the exit screen. RefreshScreen is the one frame
// routine; DrawHearts adds the two glow sprites into each frame.
#pragma once

#include <cstdint>

#include "wave/wavedata.h"  // ScrollText, zel, EndText, Sine

namespace wave {

extern std::uint16_t VisualPage;  // page the next frame hands to the display
extern std::uint16_t HiddenPage;  // page the next frame draws into
extern std::uint16_t ScrollCol;   // text column drawn at screen column 0

// The sprites' path indices, 0 to 1023.
extern std::uint16_t Heart1_x, Heart1_y, Heart2_x, Heart2_y;
// Cosine[i] = Sine[i + 256].
extern const std::int16_t* const Cosine;

// Every variable of the program back to its value at load (as Start finds it).
void InitVariables();
// One frame; true once the text has scrolled through.
bool RefreshScreen();
// Both sprites into HiddenPage; advances the path indices.
void DrawHearts();
// The program; ends the process with exit code 0.
[[noreturn]] void Start();

}  // namespace wave
