// Power-on, BIOS video 01h/02h/teletype, DOS 06h/09h/4Ch and the speaker.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "tests/platform/platform_fixture.h"

namespace pc {
namespace {

using ServicesTest = test::PoweredOn;

// The screen looks as if the command had just been entered. The BIOS cursor and the hardware
// cursor must agree, row 1, column 0 being cell 80, and power-on itself takes no emulated time.
TEST_F(ServicesTest, PowerOnShowsThePromptWithTheCommandAndTheCursorBelow) {
  EXPECT_EQ(row_text(0, 0, 18), "C:\\ZEL96>infoview ");
  EXPECT_EQ(row_text(1), std::string(80, ' '));
  for (int col = 0; col < 80; ++col) EXPECT_EQ(attr_at(0, col), 0x07);
  EXPECT_EQ(hardware_cursor(), 80);
  EXPECT_EQ(svc.bios.cursor_row, 1);
  EXPECT_EQ(svc.bios.cursor_col, 0);
  EXPECT_EQ(svc.bios.mode, 0x03);
  EXPECT_EQ(m.now_us(), 0u);
}

TEST_F(ServicesTest, PowerOnRecordsNoModeEvent) {
  class ModeSink : public TraceSink {
   public:
    void record(Micros, std::string_view ev, std::initializer_list<TraceField> fields) override {
      // Keeps the first field of an event, or -1 for an event without fields.
      events.emplace_back(std::string(ev), fields.size() > 0 ? fields.begin()->second : -1);
    }
    std::vector<std::pair<std::string, std::int64_t>> events;
  } sink;
  Services other;
  // The sink is attached before power-on, so a mode event recorded during it would be caught.
  // These services are not the current ones, hence the calls that name them.
  other.machine.trace = &sink;
  other.power_on("wave");
  EXPECT_TRUE(sink.events.empty());
  int10_set_mode(other, 0x13);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0], (std::pair<std::string, std::int64_t>{"mode", 0x13}));
}

// Scopes nest: the inner one must hand back the fixture's services, or later calls without an
// argument would reach a destroyed object.
TEST_F(ServicesTest, ServicesScopeRestoresThePreviousServices) {
  EXPECT_EQ(&services(), &svc);
  EXPECT_EQ(&machine(), &m);
  {
    Services inner;
    ServicesScope s(inner);
    EXPECT_EQ(&services(), &inner);
    EXPECT_EQ(&machine(), &inner.machine);
  }
  EXPECT_EQ(&services(), &svc);
}

TEST_F(ServicesTest, CursorShapeIsEmulatedForTheSixteenLineCell) {
  const struct {
    std::uint8_t start, end;
    std::uint8_t crtc_start, crtc_end;
  } cases[] = {{0x06, 0x07, 0x0D, 0x0E},   // the underline of the 8-line cell
               {0x00, 0x07, 0x00, 0x0E},   // a block
               {0x00, 0x03, 0x00, 0x07},   // the upper half
               {0x0C, 0x0F, 0x0C, 0x0F}};  // already a 16-line shape
  for (const auto& c : cases) {
    int10_set_cursor_shape(c.start, c.end);
    EXPECT_FALSE(m.vga.crtc.cursor_disabled());
    EXPECT_EQ(m.vga.crtc.cursor_start(), c.crtc_start) << int{c.start} << "-" << int{c.end};
    EXPECT_EQ(m.vga.crtc.cursor_end(), c.crtc_end) << int{c.start} << "-" << int{c.end};
  }
  int10_set_cursor_shape(0xFF, 0xFF);
  EXPECT_TRUE(m.vga.crtc.cursor_disabled());
  // The BIOS keeps the shape as it was given, while the CRTC only shows the cursor as disabled.
  EXPECT_EQ(svc.bios.cursor_type, 0xFFFF);
  int10_set_cursor_shape(0x06, 0x07);
  EXPECT_FALSE(m.vga.crtc.cursor_disabled());
}

TEST_F(ServicesTest, CursorPositionMovesTheHardwareCursor) {
  int10_set_cursor_position(0, 21, 0);
  EXPECT_EQ(hardware_cursor(), 21 * 80);
  int10_set_cursor_position(1, 3, 3);  // another page: the shown cursor stays
  EXPECT_EQ(hardware_cursor(), 21 * 80);
}

TEST_F(ServicesTest, PrintStringTypesUpToTheDollarKeepingAttributes) {
  int10_set_mode(0x03);
  // One cell gets its own attribute, to show that printing changes the character and leaves the
  // colour of the cell alone.
  m.vga.text[2 * (21 * 80) + 1] = 0x1E;
  int10_set_cursor_position(0, 21, 0);
  const std::uint8_t text[] = "Credits\r\nmore text$not this";
  int21_print_string(text);
  EXPECT_EQ(row_text(21, 0, 8), "Credits ");
  // The blank after "more text" shows that the dollar sign ends the string without being printed.
  EXPECT_EQ(row_text(22, 0, 10), "more text ");
  EXPECT_EQ(attr_at(21, 0), 0x1E);
  EXPECT_EQ(attr_at(22, 0), 0x07);
  EXPECT_EQ(svc.bios.cursor_row, 22);
  EXPECT_EQ(svc.bios.cursor_col, 9);
  EXPECT_EQ(hardware_cursor(), 22 * 80 + 9);
}

// Writing the last cell scrolls immediately: 'x' moves up to row 23 and the cursor waits at the
// start of a blank row 24.
TEST_F(ServicesTest, TeletypeScrollsPastTheLastRow) {
  int10_set_cursor_position(0, 24, 79);
  int10_teletype(svc, 'x', 0x07, false);
  EXPECT_EQ(svc.bios.cursor_row, 24);
  EXPECT_EQ(svc.bios.cursor_col, 0);
  EXPECT_EQ(char_at(23, 79), 'x');
  EXPECT_EQ(row_text(24), std::string(80, ' '));
  EXPECT_EQ(row_text(0, 0, 8), std::string(8, ' '));  // the prompt row went up and away
}

// Two keys take three calls, since the extended key gives 0 first and its scan code next. With no
// key waiting the call returns false at once.
TEST_F(ServicesTest, DirectInputHandsOverKeysAndExtendedKeysInTwoCalls) {
  std::uint8_t ch = 0xAA;
  EXPECT_FALSE(int21_direct_input(ch));
  m.type_key({0, 0x48});
  m.type_key({'q', 0x10});
  ASSERT_TRUE(int21_direct_input(ch));
  EXPECT_EQ(ch, 0);
  ASSERT_TRUE(int21_direct_input(ch));
  EXPECT_EQ(ch, 0x48);
  ASSERT_TRUE(int21_direct_input(ch));
  EXPECT_EQ(ch, 'q');
  EXPECT_FALSE(int21_direct_input(ch));
  m.ctrl_break();
  EXPECT_TRUE(svc.console.break_pending);
  ASSERT_TRUE(int21_direct_input(ch));
  EXPECT_EQ(ch, 0x03);  // Ctrl-Break reaches the program as Ctrl-C
  // Handing over the 03h uses up the break, so it is not also acted on at a later console call.
  EXPECT_FALSE(svc.console.break_pending);
}

TEST_F(ServicesTest, DosExitEndsWithItsCode) {
  EXPECT_EQ(test::exit_code_of([] { int21_exit(0); }), 0);
}

// From the middle of row 5 the prompt still starts at column 0 of row 6; its 9 characters leave
// the cursor at column 9.
TEST_F(ServicesTest, PromptFollowsOnTheNextLine) {
  int10_set_cursor_position(0, 5, 12);
  dos_show_prompt(svc);
  EXPECT_EQ(row_text(6, 0, 9), "C:\\ZEL96>");
  EXPECT_EQ(svc.bios.cursor_row, 6);
  EXPECT_EQ(svc.bios.cursor_col, 9);
}

TEST_F(ServicesTest, SpeakerPlaysTheTimerRateWhileGateAndDataAreOn) {
  // Selects timer channel 2, loaded low byte first and then high byte: AAh and 00h make 00AAh,
  // which is 170.
  outp(0x43, 0xB6);
  outp(0x42, 0xAA);
  EXPECT_EQ(m.speaker.playing_hz(), 0);
  outp(0x42, 0x00);  // divisor 170
  EXPECT_EQ(m.speaker.playing_hz(), 0);
  outp(0x61, 0x01);  // gate only
  EXPECT_EQ(m.speaker.playing_hz(), 0);
  m.delay_us(500);
  outp(0x61, 0x03);
  EXPECT_NEAR(m.speaker.playing_hz(), kTimerHz / 170, 1e-9);
  m.delay_us(10000);
  outp(0x61, 0x00);
  // The history holds changes of the sound only: setting the gate alone at time 0 left no entry.
  ASSERT_EQ(m.speaker.history().size(), 2u);
  EXPECT_EQ(m.speaker.history()[0].t_us, 500u);
  EXPECT_EQ(m.speaker.history()[1].t_us, 10500u);
  EXPECT_EQ(m.speaker.history()[1].hz, 0);
}

}  // namespace
}  // namespace pc
