// The palette module and the retrace wait on an emulated adapter: the scaling
// of SetBrightness, the DAC at every step of a fade, and where WaitRetrace
// returns.
#include <gtest/gtest.h>

#include <array>

#include "infoview/infoview.h"
#include "infoview/palette.h"
#include "platform/clock.h"
#include "tests/infoview/test_machine.h"

namespace infoview {
namespace {

using test::Dac;
using test::TestMachine;

std::array<std::uint8_t, 768> Pattern() {
  std::array<std::uint8_t, 768> p{};
  // 37 is odd, so 64 components in a row take 64 different values from 0 to 63 (11, 48, 21, 58,
  // ...). A shifted or swapped component therefore shows up in a comparison.
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 37 + 11) % 64);
  return p;
}

std::array<std::uint8_t, 768> Scaled(const std::array<std::uint8_t, 768>& p, int level) {
  std::array<std::uint8_t, 768> out{};
  // The product is formed in int before the division: 50 x 50 / 63 = 2500 / 63 = 39. Dividing
  // first would give 0 for every component below 63.
  for (std::size_t i = 0; i < p.size(); ++i) out[i] = static_cast<std::uint8_t>(p[i] * level / 63);
  return out;
}

struct ScaleCase {
  std::uint8_t component, level, expected;
};

TEST(SetBrightness, ScalesEachComponentRoundingTowardsZero) {
  // 62 at level 32 is 1984 / 63, about 31.5, and must come out as 31; 1 at level 32 is 32 / 63 and
  // must vanish.
  const ScaleCase cases[] = {
      {63, 63, 63}, {62, 63, 62}, {1, 63, 1},   {63, 32, 32}, {62, 32, 31}, {1, 32, 0},
      {63, 1, 1},   {62, 1, 0},   {50, 50, 39}, {63, 0, 0},   {0, 63, 0},
  };
  for (const ScaleCase& c : cases) {
    // A fresh machine for each case puts the program's variables back to their loaded state, so no
    // case inherits from the one before.
    TestMachine t;
    SavedPalette[3 * 200 + 1] = c.component;  // green of entry 200
    SetBrightness(c.level);
    EXPECT_EQ(t.m.vga.dac.entries[200][1], c.expected)
        << "component " << int(c.component) << " at level " << int(c.level);
  }
}

TEST(SetBrightness, FullLevelWritesTheSavedPaletteAndZeroWritesBlack) {
  TestMachine t;
  SavedPalette = Pattern();
  SetBrightness(63);
  EXPECT_EQ(Dac(t.m), Pattern());
  SetBrightness(0);
  EXPECT_EQ(Dac(t.m), (std::array<std::uint8_t, 768>{}));
}

TEST(SavePalette, CopiesTheDacAsTheProgramFindsIt) {
  TestMachine t;
  const auto pattern = Pattern();
  for (std::size_t i = 0; i < 256; ++i)
    for (std::size_t c = 0; c < 3; ++c) t.m.vga.dac.entries[i][c] = pattern[3 * i + c];
  SavePalette();
  EXPECT_EQ(SavedPalette, pattern);
  // Saving must only read the adapter, so the DAC still has to hold the pattern afterwards.
  EXPECT_EQ(Dac(t.m), pattern);
}

// The DAC is sampled half-way through each 16 ms step.
std::vector<std::array<std::uint8_t, 768>> SampleFade(TestMachine& t, void (*fade)(std::uint8_t)) {
  std::vector<std::array<std::uint8_t, 768>> samples;
  const pc::Micros start = t.m.now_us();
  // The probes fall at 8, 24, ... 1016 ms, each 8 ms away from the nearest step boundary, so a
  // sample cannot land on the wrong side of a level change.
  for (int k = 0; k < 64; ++k) t.host.probe_at_us.push_back(start + 16000u * k + 8000u);
  t.host.probe = [&](pc::Machine& m) { samples.push_back(Dac(m)); };
  fade(16);
  EXPECT_EQ(t.m.now_us() - start, 64u * 16000u) << "64 steps of 16 ms";
  return samples;
}

TEST(Fades, StepThroughSixtyFourLevelsSixteenMillisecondsApart) {
  TestMachine t;
  SavedPalette = Pattern();

  const auto down = SampleFade(t, &FadeToBlack);
  ASSERT_EQ(down.size(), 64u);
  // Step 0 already stands at level 63 and step 63 at level 0, so both ends of the range get a full
  // 16 ms.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(down[k], Scaled(Pattern(), 63 - k)) << "step " << k;
  EXPECT_EQ(Dac(t.m), (std::array<std::uint8_t, 768>{})) << "ends black";

  TestMachine u;
  // Building u ran InitVariables again, so the pattern has to be put back before the second fade.
  SavedPalette = Pattern();
  const auto up = SampleFade(u, &FadeFromBlack);
  ASSERT_EQ(up.size(), 64u);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(up[k], Scaled(Pattern(), k)) << "step " << k;
  EXPECT_EQ(Dac(u.m), Pattern()) << "ends on the saved palette";
}

TEST(Fades, DelayZeroTakesNoTime) {
  TestMachine t;
  SavedPalette = Pattern();
  const pc::Micros start = t.m.now_us();
  // Without a delay the fade must still reach its last level; the clock check at the end shows
  // that no emulated time passed.
  FadeToBlack(0);
  EXPECT_EQ(Dac(t.m), (std::array<std::uint8_t, 768>{}));
  FadeFromBlack(0);
  EXPECT_EQ(Dac(t.m), Pattern());
  EXPECT_EQ(t.m.now_us(), start);
}

TEST(WaitRetrace, ReturnsAtTheStartOfTheNextRetrace) {
  struct Case {
    const char* when;
    pc::Micros at_us;
    pc::Micros returns_us;
  };
  // Starting inside a retrace, or exactly at its start, does not count as reaching one:
  // WaitRetrace lets refresh 100 pass and returns at 101.
  const Case cases[] = {
      {"between retraces", pc::refresh_start_us(100) + 5000, pc::refresh_start_us(101)},
      {"just before one", pc::refresh_start_us(101) - 1, pc::refresh_start_us(101)},
      {"inside one", pc::refresh_start_us(100) + 10, pc::refresh_start_us(101)},
      {"at its start", pc::refresh_start_us(100), pc::refresh_start_us(101)},
  };
  for (const Case& c : cases) {
    TestMachine t;
    t.m.wait_until(c.at_us);
    WaitRetrace();
    EXPECT_EQ(t.m.now_us(), c.returns_us) << c.when;
    // The first call left the clock exactly at the start of refresh 101, so this one must run on
    // to 102.
    WaitRetrace();
    EXPECT_EQ(t.m.now_us(), pc::refresh_start_us(102))
        << c.when << ": called again at once, it waits a whole refresh";
  }
}

}  // namespace
}  // namespace infoview
