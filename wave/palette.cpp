// PALETTE: the palette fades, one frame a step.
#include "wave/palette.h"

#include "platform/pc.h"
#include "wave/wave.h"

std::uint8_t CurrentPal[768] = {};

namespace {

constexpr std::uint16_t kDacReadIndex = 0x3C7;
constexpr std::uint16_t kDacWriteIndex = 0x3C8;
constexpr std::uint16_t kDacData = 0x3C9;

}  // namespace

void fade_out() {
  for (int step = 0; step < 64; ++step) {
    for (int e = 255; e >= 0; --e) {
      pc::outp(kDacReadIndex, static_cast<std::uint8_t>(e));
      std::uint8_t r = pc::inp(kDacData);
      std::uint8_t g = pc::inp(kDacData);
      std::uint8_t b = pc::inp(kDacData);
      if (r != 0) --r;
      if (g != 0) --g;
      if (b != 0) --b;
      pc::outp(kDacWriteIndex, static_cast<std::uint8_t>(e));
      pc::outp(kDacData, r);
      pc::outp(kDacData, g);
      pc::outp(kDacData, b);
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
    if (!changed) return;
    pc::outp(kDacWriteIndex, 0);
    for (int i = 0; i < 768; ++i) pc::outp(kDacData, pal[i]);
    RefreshScreen();
  }
}
