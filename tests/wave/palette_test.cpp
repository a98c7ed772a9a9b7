// fade_to and fade_out: steps, frame counts and what reaches the DAC.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/wave/wave_fixture.h"
#include "wave/palette.h"
#include "wave/wavedata.h"

namespace wave {
namespace {

class Fade : public WaveMachine {
 protected:
  // Frames drawn since the fixture started: ScrollCol moves 3 a frame.
  int frames() const { return ScrollCol / 3; }
  std::array<std::uint8_t, 768> dac() const {
    std::array<std::uint8_t, 768> out{};
    for (int e = 0; e < 256; ++e)
      for (int c = 0; c < 3; ++c) out[3 * e + c] = m.vga.dac.entries[e][c];
    return out;
  }
};

TEST_F(Fade, TheFadeInTakes63FramesAndEndsOnThePalette) {
  std::array<std::uint8_t, 768> pal{};
  fade_to(pal.data(), PALETTEDATA);
  EXPECT_EQ(frames(), 63);
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(pal[i], PALETTEDATA[i]) << i;
    ASSERT_EQ(dac()[i], PALETTEDATA[i]) << i;
  }
}

TEST_F(Fade, StepsDownAsWellAsUpOneUnitAFrame) {
  std::array<std::uint8_t, 768> pal{}, target{};
  pal[0] = 50;  // falls to 10
  target[0] = 10;
  pal[5] = 3;  // rises to 23
  target[5] = 23;
  pal[767] = 64;  // falls to 0 in 64 steps: the longest way decides
  fade_to(pal.data(), target.data());
  EXPECT_EQ(frames(), 64);
  EXPECT_EQ(pal, target);
  EXPECT_EQ(dac(), target);
}

TEST_F(Fade, APaletteAlreadyAtItsTargetDrawsNoFrameAndLeavesTheDac) {
  m.vga.dac.entries[7] = {1, 2, 3};
  std::array<std::uint8_t, 768> pal{};
  pal[100] = 9;
  const std::array<std::uint8_t, 768> target = pal;
  fade_to(pal.data(), target.data());
  EXPECT_EQ(frames(), 0);
  EXPECT_EQ(m.vga.dac.entries[7], (std::array<std::uint8_t, 3>{1, 2, 3}));
}

TEST_F(Fade, FadeOutTakes64FramesFromTheDacItselfAndNeverGoesBelow0) {
  for (int e = 0; e < 256; ++e) m.vga.dac.entries[e] = {63, static_cast<std::uint8_t>(e % 64), 0};
  CurrentPal[0] = 33;  // not consulted
  fade_out();
  EXPECT_EQ(frames(), 64);
  EXPECT_EQ(dac(), (std::array<std::uint8_t, 768>{}));
  EXPECT_EQ(CurrentPal[0], 33);

  fade_out();  // already black: still 64 frames, zeros written back
  EXPECT_EQ(frames(), 128);
  EXPECT_EQ(dac(), (std::array<std::uint8_t, 768>{}));
}

}  // namespace
}  // namespace wave
