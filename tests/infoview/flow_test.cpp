// The intro, the menu and the viewer run in-process: the intro's length and
// the state it leaves, the menu's Selection in the quit state, and the
// extended key with scan code 27, which no key script can type.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "infoview/infoview.h"
#include "infoview/intro.h"
#include "infoview/menu.h"
#include "infoview/palette.h"
#include "infoview/screens.h"
#include "infoview/viewer.h"
#include "platform/bios.h"
#include "tests/infoview/test_machine.h"

namespace infoview {
namespace {

using namespace test;

// Every delay of the script: 5 fades of 64 x 16 ms; the pauses; two 10 ms
// tones; and the typed characters at 5 + 3 x stage ms each.
constexpr int kFadesMs = 5 * 64 * 16;                                // 5120
constexpr int kPausesMs = 9 * 800 + 2 * 400 + 600;                   // 8600
constexpr int kTonesMs = 2 * 10;                                     // 20
constexpr int kTypedMs = (55 + 17 + 18 + 25 + 8) * 155 + 15 * 245 +  // stage 50, 80
                         12 * 275 + 19 * 305;                        // stage 90, 100
constexpr int kIntroMs = kFadesMs + kPausesMs + kTonesMs + kTypedMs;
static_assert(kIntroMs == 45575);

TEST(PlayLogonIntro, RunsItsScriptInExactlyTheSumOfItsDelays) {
  TestMachine t;
  const pc::Micros start = t.m.now_us();
  PlayLogonIntro();
  EXPECT_EQ(t.m.now_us() - start, pc::Micros{kIntroMs} * 1000);
}

TEST(PlayLogonIntro, EndsBlackWithTheCursorHiddenAndThePaletteSaved) {
  TestMachine t;
  const std::uint8_t* text_palette = pc::default_text_palette();
  const std::array<std::uint8_t, 768> found = Dac(t.m);
  ASSERT_TRUE(std::equal(found.begin(), found.end(), text_palette));

  PlayLogonIntro();
  EXPECT_EQ(SavedPalette, found);
  for (const auto& entry : t.m.vga.dac.entries) EXPECT_EQ(entry, (std::array<std::uint8_t, 3>{}));
  EXPECT_TRUE(t.m.vga.crtc.cursor_disabled());
  EXPECT_EQ(t.services.console.attr & 0x0F, 15);
}

TEST(PlayLogonIntro, ShowsTheCursorOnlyInTheSecondScene) {
  TestMachine t;
  // Scene 1 is typed from 2048 ms, scene 2 from 13421 ms; the last fade ends
  // the intro at 45575 ms.
  const std::vector<pc::Micros> at_ms = {100, 5000, 12000, 20000, 45000};
  const std::vector<bool> hidden = {false, true, true, false, false};
  for (const auto ms : at_ms) t.host.probe_at_us.push_back(ms * 1000);
  std::vector<bool> seen;
  t.host.probe = [&](pc::Machine& m) { seen.push_back(m.vga.crtc.cursor_disabled()); };
  PlayLogonIntro();
  EXPECT_EQ(seen, hidden);
}

// Runs RunMenu on the queued keys until it returns or the keys run out.
bool RunMenuOn(TestMachine& t, std::vector<pc::KeyPress> keys) {
  t.host.keys.assign(keys.begin(), keys.end());
  try {
    RunMenu();
    return true;
  } catch (const pc::RunStopped&) {
    return false;
  }
}

TEST(RunMenu, QuitStateValuesSelectNothing) {
  const pc::KeyPress kExtendedEsc{0, 27};
  struct Case {
    const char* keys;
    std::vector<pc::KeyPress> typed;
    std::uint16_t selection;
  };
  const Case cases[] = {
      {"Esc", {kEscKey}, 7},
      {"Esc Left", {kEscKey, kLeftKey}, 6},
      {"Esc Left Left", {kEscKey, kLeftKey, kLeftKey}, 5},
      {"Esc Left Left Left (through 4)", {kEscKey, kLeftKey, kLeftKey, kLeftKey}, 1},
      {"Esc Right Right", {kEscKey, kRightKey, kRightKey}, 9},
      {"Esc Right Esc", {kEscKey, kRightKey, kEscKey}, 7},
      {"extended Esc", {kExtendedEsc}, 7},
      {"Left (through 0)", {kLeftKey}, 3},
      {"Right Right Right (through 4)", {kRightKey, kRightKey, kRightKey}, 1},
  };
  for (const Case& c : cases) {
    TestMachine t;
    EXPECT_FALSE(RunMenuOn(t, c.typed)) << c.keys;
    EXPECT_EQ(Selection, c.selection) << c.keys;
  }
}

TEST(RunMenu, ExtendedEscTypesThePromptWithoutRedrawingAndEnterQuits) {
  TestMachine t;
  EXPECT_TRUE(RunMenuOn(t, {kRightKey, {0, 27}, kEnterKey}));
  EXPECT_EQ(LastKey, 13);
  EXPECT_EQ(ReturnToMenu, 0);
  EXPECT_EQ(Selection, 7);
  EXPECT_EQ(t.ch(35, 20), '!') << "item 2 keeps its highlight";
  EXPECT_EQ(t.attr(35, 20), 0x0F);
  EXPECT_EQ(t.ch(30, 22), 'P');
  EXPECT_EQ(t.attr(30, 22), 0x08);
}

TEST(ViewScreen, LeavesOnEscOrAnExtendedKeyWithScanCodeTwentySeven) {
  for (const pc::KeyPress key : {kEscKey, pc::KeyPress{0, 27}}) {
    TestMachine t;
    t.host.keys = {kDownKey, key};
    ViewScreen(NewsletterScreen, kNewsletterScreenSize, kNewsletterLowest);
    EXPECT_EQ(LastKey, 27);
    EXPECT_EQ(ReturnToMenu, 1);
    EXPECT_EQ(TopLine, 0);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) ASSERT_EQ(t.ch(column, row), ' ');
  }
}

}  // namespace
}  // namespace infoview
