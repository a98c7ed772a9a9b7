// The console operations of infoview over the emulated text screen.
#include <gtest/gtest.h>

#include <functional>

#include "platform/console.h"
#include "platform/pc.h"
#include "tests/platform/platform_fixture.h"

namespace pc {
namespace {

// Runs the console operations against an emulated text screen and checks what they leave in text
// memory, the attribute, the cursor, the speaker and the clock. The operations take no machine
// argument: they act on the services that the base fixture has made current, so its constructor
// must finish before ConsoleInit runs. Each test drives the operations, then reads the state back
// from svc and m. Console positions count from 1, while the BIOS cursor and the row_text, char_at
// and attr_at helpers count from 0, so MoveCursor(3, 4) is checked at row 3, column 2.
class ConsoleTest : public test::PoweredOn {
 protected:
  ConsoleTest() { ConsoleInit(); }
  std::uint8_t attr() const { return svc.console.attr; }
  int cursor_x() const { return svc.bios.cursor_col + 1; }
  int cursor_y() const { return svc.bios.cursor_row + 1; }
};

TEST_F(ConsoleTest, InitTakesTheAttributeUnderTheCursorWithoutBlink) {
  EXPECT_EQ(attr(), 0x07);
  m.vga.text[2 * 80 + 1] = 0x9E;  // the cell under the cursor (row 2, column 1)
  ConsoleInit();
  // Bit 7 of 9Eh is the blink bit; without it 1Eh is left, yellow on blue.
  EXPECT_EQ(attr(), 0x1E);
}

TEST_F(ConsoleTest, InitTurnsAGraphicsModeIntoColourText) {
  int10_set_mode(0x13);
  ConsoleInit();
  EXPECT_FALSE(m.vga.graphics_mode());
  EXPECT_EQ(svc.bios.mode, 0x03);
  EXPECT_EQ(attr(), 0x07);
}

// The text colour replaces bits 0-3 and the blink bit but keeps the background: 30 over 10h gives
// 10h + 0Eh + 80h = 9Eh. The background replaces only bits 4-6, so blink survives it.
TEST_F(ConsoleTest, ColourOperationsSetTheirBitsOfTheAttribute) {
  const struct {
    std::function<void()> op;
    std::uint8_t before, after;
  } cases[] = {
      {[] { SetTextColor(15); }, 0x17, 0x1F},
      {[] { SetTextColor(8); }, 0x9F, 0x18},  // blink off
      {[] { SetTextColor(16 + 14); }, 0x10, 0x9E},
      {[] { SetTextColor(31); }, 0x07, 0x8F},
      {[] { SetTextBackground(8); }, 0x9F, 0x8F},  // 8 AND 7: black
      {[] { SetTextBackground(1); }, 0x07, 0x17},
      {[] { SetTextBackground(7); }, 0x8F, 0xFF},
  };
  for (const auto& c : cases) {
    svc.console.attr = c.before;
    c.op();
    EXPECT_EQ(attr(), c.after) << "from " << int{c.before};
  }
}

TEST_F(ConsoleTest, ClearScreenFillsSpacesInTheAttributeAndHomesTheCursor) {
  SetTextBackground(1);
  ClearScreen();
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(m.vga.text[2 * i], ' ');
    ASSERT_EQ(m.vga.text[2 * i + 1], 0x17);
  }
  EXPECT_EQ(hardware_cursor(), 0);
}

// A bad coordinate voids the whole move, even when the other one is valid: (81, 1) leaves row 5 as
// well as column 10 alone.
TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOffTheScreen) {
  MoveCursor(10, 5);
  for (const auto& [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {255, 255}}) {
    MoveCursor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    EXPECT_EQ(cursor_x(), 10);
    EXPECT_EQ(cursor_y(), 5);
  }
  MoveCursor(80, 25);
  EXPECT_EQ(hardware_cursor(), 1999);
}

TEST_F(ConsoleTest, WritesGoToTheCursorInTheAttributeAndMoveTheHardwareCursor) {
  SetTextColor(15);
  MoveCursor(3, 4);
  PutText("Hi");
  PutChar('!');
  EXPECT_EQ(row_text(3, 2, 3), "Hi!");
  EXPECT_EQ(attr_at(3, 2), 0x0F);
  EXPECT_EQ(attr_at(3, 4), 0x0F);
  // "Hi!" fills columns 2-4, so column 5 must still have its old attribute.
  EXPECT_EQ(attr_at(3, 5), 0x07);
  EXPECT_EQ(hardware_cursor(), 3 * 80 + 5);
}

TEST_F(ConsoleTest, WritingPastColumnEightyWrapsOntoTheNextRow) {
  MoveCursor(79, 2);
  PutText("abc");
  EXPECT_EQ(row_text(1, 78, 2), "ab");
  EXPECT_EQ(char_at(2, 0), 'c');
  EXPECT_EQ(cursor_x(), 2);
  EXPECT_EQ(cursor_y(), 3);
}

// Filling the last cell scrolls at once, without waiting for another character, so 'z' is already
// on row 23 when PutChar returns.
TEST_F(ConsoleTest, WritingPastRowTwentyFiveScrollsInABlankRowInTheAttribute) {
  MoveCursor(1, 2);
  PutText("second row");
  SetTextBackground(4);
  MoveCursor(80, 25);
  PutChar('z');
  EXPECT_EQ(row_text(0, 0, 10), "second row");
  EXPECT_EQ(char_at(23, 79), 'z');
  EXPECT_EQ(row_text(24), std::string(80, ' '));
  EXPECT_EQ(attr_at(24, 0), 0x47);
  EXPECT_EQ(cursor_x(), 1);
  EXPECT_EQ(cursor_y(), 25);
  NewLine();  // line feed on the last row scrolls too
  EXPECT_EQ(char_at(22, 79), 'z');
}

// A line feed keeps the column, a carriage return keeps the row, and a backspace stops at column 1
// without going back to the row above.
TEST_F(ConsoleTest, ControlCharactersMoveTheCursorWithoutWriting) {
  const struct {
    std::string_view text;
    int x, y;
  } cases[] = {
      {"abc\r", 1, 5}, {"abc\n", 4, 6}, {"ab\b", 2, 5}, {"\b\b", 1, 5}, {"ab\r\n", 1, 6},
  };
  for (const auto& c : cases) {
    ClearScreen();
    MoveCursor(1, 5);
    PutText(c.text);
    EXPECT_EQ(cursor_x(), c.x) << c.text;
    EXPECT_EQ(cursor_y(), c.y) << c.text;
    EXPECT_EQ(char_at(4, 3), ' ') << c.text;
  }
  MoveCursor(1, 5);
  NewLine();
  EXPECT_EQ(cursor_x(), 1);
  EXPECT_EQ(cursor_y(), 6);
}

TEST_F(ConsoleTest, BellBeepsWithoutWriting) {
  MoveCursor(5, 5);
  PutChar(7);
  EXPECT_EQ(char_at(4, 4), ' ');
  EXPECT_EQ(cursor_x(), 5);
  // The bell leaves two history entries, tone on and tone off, and emulated time moves on while it
  // sounds.
  ASSERT_EQ(m.speaker.history().size(), 2u);
  EXPECT_NEAR(m.speaker.history()[0].hz, 896, 1);
  EXPECT_EQ(m.speaker.history()[1].hz, 0);
  EXPECT_EQ(m.now_us(), 484375u);
}

TEST_F(ConsoleTest, GetKeyGivesZeroThenTheScanCodeOfAnExtendedKey) {
  m.type_key({0, 0x50});
  m.type_key({'a', 0x1E});
  m.type_key({13, 0x1C});
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 80);
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 13);
  EXPECT_THROW(GetKey(), RunStopped);  // no host, no keys
}

TEST_F(ConsoleTest, DelayMovesEmulatedTime) {
  DelayMs(0);
  EXPECT_EQ(m.now_us(), 0u);
  DelayMs(800);
  EXPECT_EQ(m.now_us(), 800000u);
  // The largest 16-bit count: the product in microseconds must not be cut to 16 bits.
  DelayMs(65535);
  EXPECT_EQ(m.now_us(), 800000u + 65535000u);
}

TEST_F(ConsoleTest, ToneOnSetsTheTimerDivisorAndToneOffSilences) {
  ToneOn(9000);
  EXPECT_NEAR(m.speaker.playing_hz(), kTimerHz / (kTimerWholeHz / 9000), 1e-9);
  ToneOn(18);  // too low for the timer: no change
  EXPECT_NEAR(m.speaker.playing_hz(), kTimerHz / (kTimerWholeHz / 9000), 1e-9);
  // The divisor is a whole number, so the pitch heard is the timer rate over 170, only close to
  // 7000 Hz.
  ToneOn(7000);
  EXPECT_NEAR(m.speaker.playing_hz(), kTimerHz / 170, 1e-9);
  ToneOff();
  EXPECT_EQ(m.speaker.playing_hz(), 0);
  // A refused tone must not bring back the last one either.
  ToneOn(18);
  EXPECT_EQ(m.speaker.playing_hz(), 0);
}

TEST_F(ConsoleTest, CtrlBreakAtTheNextWriteOrKeyReadPrintsCaretCAndExits255) {
  const std::function<void()> ops[] = {[] { PutText("x"); }, [] { PutChar('x'); },
                                       [] { NewLine(); }, [] { GetKey(); }};
  for (const auto& op : ops) {
    ClearScreen();
    MoveCursor(5, 3);
    m.ctrl_break();
    EXPECT_EQ(test::exit_code_of(op), 255);
    EXPECT_EQ(row_text(2, 4, 3), "^C ");
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 4);
    // The flag must be down again, or the console calls of the next round would still see the old
    // break.
    EXPECT_FALSE(svc.console.break_pending);
  }
}

TEST_F(ConsoleTest, ProgramExitEndsWithItsCode) {
  EXPECT_EQ(test::exit_code_of([] { ProgramExit(0); }), 0);
}

}  // namespace
}  // namespace pc
