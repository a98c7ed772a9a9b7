// The glow typewriter, its 55-character text and the menu's direction test.
#include <gtest/gtest.h>

#include <string>

#include "infoview/infoview.h"
#include "infoview/intro.h"
#include "infoview/menu.h"
#include "tests/infoview/test_machine.h"

namespace infoview {
namespace {

using test::TestMachine;

TEST(GlowText, KeepsAtMostTheFirstFiftyFiveCharacters) {
  // At 300 characters, a length kept in one byte would wrap to 44 (300 - 256), so this case tells
  // cutting at 55 from wrapping.
  const std::string long_text(300, 'x');
  struct Case {
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"", ""},
      {"Ok", "Ok"},
      {std::string(55, 'a'), std::string(55, 'a')},
      {std::string(55, 'a') + "b", std::string(55, 'a')},
      {long_text, long_text.substr(0, 55)},
  };
  for (const Case& c : cases) {
    GlowText = c.text;
    EXPECT_EQ(GlowText.length, c.kept.size());
    EXPECT_EQ(std::string(GlowText.text()), c.kept);
  }
}

TEST(TypeGlow, TypesFiftyFiveOfTheSceneLinesFiftySixCharacters) {
  TestMachine t;
  // Blanks the page so that column 65 is known to hold a space: 55 characters from column 10 end
  // at column 64, and a 56th would land in 65.
  pc::ClearScreen();
  const std::string line = "Somewhere.....in umm.........Ohio..ya.....Late At Night.";
  ASSERT_EQ(line.size(), 56u);
  const pc::Micros start = t.m.now_us();
  TypeGlow(10, 10, 50, line);

  EXPECT_EQ(GlowLength, 55);
  for (int i = 0; i < 55; ++i) {
    EXPECT_EQ(t.ch(10 + i, 10), static_cast<std::uint8_t>(line[i])) << "column " << 10 + i;
    EXPECT_EQ(t.attr(10 + i, 10) & 0x0F, 8) << "settles dark grey, column " << 10 + i;
  }
  EXPECT_EQ(t.ch(65, 10), ' ') << "the closing full stop never shows";
  // The last character takes its full 155 ms too, so the whole line lasts 55 x 155 = 8525 ms.
  EXPECT_EQ(t.m.now_us() - start, 55u * 155u * 1000u) << "5 + 3 x 50 ms a character";
  EXPECT_EQ(t.services.bios.cursor_col, 64) << "right of the last character (from 0)";
  EXPECT_EQ(t.services.bios.cursor_row, 9);
  EXPECT_EQ(t.services.console.attr & 0x0F, 8);
}

TEST(TypeGlow, EachCharacterFlaresWhiteThenLightGreyThenDarkGrey) {
  TestMachine t;
  pc::SetTextBackground(1);  // kept: only the foreground changes
  const pc::Micros start = t.m.now_us();
  struct Sample {
    pc::Micros at_ms;  // after the call
    int column;
    std::uint8_t attr;
  };
  // Stage delay 80: the first character is written at 5, 85 and 165 ms.
  const Sample samples[] = {
      {45, 8, 0x1F}, {125, 8, 0x17}, {205, 8, 0x18}, {250 + 40, 9, 0x1F}, {250 + 200, 9, 0x18},
  };
  std::vector<std::uint8_t> seen;
  // The host walks these times once, in ascending order. A character takes 5 + 3 x 80 = 245 ms, so
  // the second is first written at 250 ms; 290 falls in its white stage and 450 in its dark grey
  // one, which begins at 410.
  for (const Sample& s : samples) t.host.probe_at_us.push_back(start + s.at_ms * 1000);
  std::size_t n = 0;
  t.host.probe = [&](pc::Machine&) {
    // The column read depends on how many probes have already run, so the samples must stay in
    // time order.
    seen.push_back(t.attr(samples[n].column, 4));
    ++n;
  };
  TypeGlow(8, 4, 80, "Walter Brennick");
  ASSERT_EQ(seen.size(), std::size(samples));
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], samples[i].attr) << "at " << samples[i].at_ms << " ms";
  EXPECT_EQ(t.m.now_us() - start, 15u * 245u * 1000u);
}

TEST(TypeGlow, EmptyTextWritesNothingAndLeavesDarkGrey) {
  TestMachine t;
  pc::ClearScreen();
  pc::SetTextColor(15);
  pc::SetTextBackground(1);
  pc::MoveCursor(5, 7);
  // Copies all of text memory, so a write anywhere in it shows, not just one near the given
  // position.
  const auto before = t.m.vga.text;
  const pc::Micros start = t.m.now_us();
  TypeGlow(20, 3, 50, "");
  EXPECT_EQ(t.m.vga.text, before);
  EXPECT_EQ(t.m.now_us(), start);
  // MoveCursor counts from 1 and the BIOS fields from 0, so (5, 7) reads back as (4, 6): the
  // position given to TypeGlow moved nothing.
  EXPECT_EQ(t.services.bios.cursor_col, 4);
  EXPECT_EQ(t.services.bios.cursor_row, 6);
  EXPECT_EQ(t.services.console.attr, 0x18) << "dark grey, background kept";
}

TEST(MoveSelection, ComparesTheDirectionExactlyAndWraps) {
  struct Case {
    std::string_view direction;
    std::uint16_t before, after;
  };
  // Selection is 16 bits wide and is not held to a menu size here: LEFT from 0 gives 65535 and
  // RIGHT from 7 gives 8.
  const Case cases[] = {
      {"LEFT", 2, 1},     {"RIGHT", 2, 3},     {"left", 2, 2},   {"Right", 2, 2}, {"LEFT ", 2, 2},
      {" RIGHT", 2, 2},   {"LEF", 2, 2},       {"RIGHTS", 2, 2}, {"", 2, 2},      {"UP", 2, 2},
      {"LEFT", 0, 65535}, {"RIGHT", 65535, 0}, {"RIGHT", 7, 8},  {"LEFT", 5, 4},
  };
  for (const Case& c : cases) {
    Selection = c.before;
    MoveSelection(c.direction);
    EXPECT_EQ(Selection, c.after) << '"' << c.direction << "\" from " << c.before;
  }
}

}  // namespace
}  // namespace infoview
