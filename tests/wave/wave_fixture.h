// A bare emulated PC (no host: waits jump the clock) with wave's mode set up,
// and helpers that read the Mode X pages the way the display does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/services.h"
#include "tests/wave/wave_state.h"
#include "wave/modex.h"
#include "wave/wave.h"

namespace wave {

class WaveMachine : public ::testing::Test {
 protected:
  WaveMachine() : scope_(services_) {
    services_.power_on("wave");
    reset_wave_to_load();
    // Start's set-up: the mode, then the page pair.
    Set_X_Mode(0, 320);
    VisualPage = 0;
    HiddenPage = 16000;
  }

  // Pixel (x, y) of the page at byte offset `page`.
  std::uint8_t& pixel(std::uint16_t page, int x, int y) {
    return m.vga.planes[x % 4][static_cast<std::uint16_t>(page + 80 * y + x / 4)];
  }
  void fill_page(std::uint16_t page, std::uint8_t value) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pixel(page, x, y) = value;
  }

  pc::Services services_;
  pc::Machine& m = services_.machine;

 private:
  pc::ServicesScope scope_;
};

}  // namespace wave
