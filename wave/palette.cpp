// PALETTE: the palette fades, one frame a step.
#include "wave/palette.h"

#include "platform/pc.h"
#include "platform/vga_ports.h"
#include "wave/wave.h"

namespace wave {

// The fades move colour components one unit a frame, with RefreshScreen pacing them and keeping
// the picture in motion. fade_to steps an array in memory, whereas fade_out reads the DAC back and
// leaves CurrentPal untouched.
std::uint8_t CurrentPal[768] = {};

void fade_out() {
  // DAC components hold 6 bits, so even 63 reaches 0 before the last step.
  for (int step = 0; step < 64; ++step) {
    for (int e = 255; e >= 0; --e) {
      pc::outp(pc::kDacReadIndex, static_cast<std::uint8_t>(e));
      std::uint8_t r = pc::inp(pc::kDacData);
      std::uint8_t g = pc::inp(pc::kDacData);
      std::uint8_t b = pc::inp(pc::kDacData);
      if (r != 0) --r;
      if (g != 0) --g;
      if (b != 0) --b;
      pc::outp(pc::kDacWriteIndex, static_cast<std::uint8_t>(e));
      pc::outp(pc::kDacData, r);
      pc::outp(pc::kDacData, g);
      pc::outp(pc::kDacData, b);
    }
    RefreshScreen();
  }
}

void fade_to(std::uint8_t* pal, const std::uint8_t* target) {
  for (;;) {
    bool changed = false;
    for (int i = 0; i < 768; ++i) {
      if (pal[i] == target[i]) continue;
      if (pal[i] < target[i])
        ++pal[i];
      else
        --pal[i];
      changed = true;
    }
    // The largest difference sets the length: 0 to 63 takes 63 frames.
    if (!changed) return;
    pc::outp(pc::kDacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) pc::outp(pc::kDacData, pal[i]);
    RefreshScreen();
  }
}

}  // namespace wave
