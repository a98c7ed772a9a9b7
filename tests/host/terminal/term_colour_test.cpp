// Colour depth detection and the colours sent at each depth.
#include "platform/host/terminal/term_colour.h"

#include <gtest/gtest.h>

namespace pc::host {
namespace {

TEST(ColourDepth, DetectedFromColortermAndTerm) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourDepth depth;
  };
  const Case cases[] = {
      {"truecolor", "xterm-256color", ColourDepth::kTrue},
      {"24bit", "xterm", ColourDepth::kTrue},
      {nullptr, "xterm-direct", ColourDepth::kTrue},
      {nullptr, "xterm-256color", ColourDepth::k256},
      {"", "tmux-256color", ColourDepth::k256},
      {nullptr, "xterm", ColourDepth::k16},
      {nullptr, "linux", ColourDepth::k16},
      {nullptr, nullptr, ColourDepth::k16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(detect_colour_depth(c.colorterm, c.term), c.depth)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
  EXPECT_EQ(colour_depth_for(TerminalColours::k16, "truecolor", "xterm-256color"),
            ColourDepth::k16);
  EXPECT_EQ(colour_depth_for(TerminalColours::kTrue, nullptr, "linux"), ColourDepth::kTrue);
}

// NO_COLOR, set and not empty, means no colour unless --colors asks for it.
TEST(ColourDepth, NoColorTurnsAutoOffButNotAnAskedDepth) {
  const struct {
    TerminalColours option;
    const char* no_color;
    ColourDepth depth;
  } cases[] = {
      {TerminalColours::kAuto, "1", ColourDepth::kNone},
      {TerminalColours::kAuto, "yes please", ColourDepth::kNone},
      {TerminalColours::kAuto, "", ColourDepth::kTrue},  // empty: as if unset
      {TerminalColours::kAuto, nullptr, ColourDepth::kTrue},
      {TerminalColours::k256, "1", ColourDepth::k256},
      {TerminalColours::k16, "1", ColourDepth::k16},
      {TerminalColours::kTrue, "1", ColourDepth::kTrue},
  };
  for (const auto& c : cases)
    EXPECT_EQ(colour_depth_for(c.option, "truecolor", "xterm-256color", c.no_color), c.depth)
        << static_cast<int>(c.option) << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)");
}

std::string sgr(std::uint32_t rgb, ColourDepth depth, bool background = false) {
  std::string out;
  append_sgr_colour(out, quantise(rgb, depth), background);
  return out;
}

TEST(TermColour, EachDepthSendsItsOwnForm) {
  EXPECT_EQ(sgr(0xAA5500, ColourDepth::kTrue), "38;2;170;85;0");
  EXPECT_EQ(sgr(0x0000AA, ColourDepth::kTrue, true), "48;2;0;0;170");
  // 256: the colour cube and the grey ramp, never the themed 16.
  EXPECT_EQ(sgr(0xFF0000, ColourDepth::k256), "38;5;196");
  EXPECT_EQ(sgr(0x000000, ColourDepth::k256), "38;5;16");
  EXPECT_EQ(sgr(0x808080, ColourDepth::k256, true), "48;5;244");
  // 16: the card's text colours land on their ANSI slots.
  EXPECT_EQ(sgr(0x0000AA, ColourDepth::k16), "34");         // blue
  EXPECT_EQ(sgr(0xAA0000, ColourDepth::k16), "31");         // red
  EXPECT_EQ(sgr(0xAA5500, ColourDepth::k16), "33");         // brown
  EXPECT_EQ(sgr(0x555555, ColourDepth::k16), "90");         // dark grey
  EXPECT_EQ(sgr(0xFFFFFF, ColourDepth::k16, true), "107");  // white
  EXPECT_EQ(sgr(0x0C0C0C, ColourDepth::k16), "30");         // nearly faded out
  // None: the terminal's own colours, a light background in reverse video.
  EXPECT_EQ(sgr(0xAAAAAA, ColourDepth::kNone), "39");
  EXPECT_EQ(sgr(0x0000AA, ColourDepth::kNone), "39");
  EXPECT_EQ(sgr(0x00AAAA, ColourDepth::kNone, true), "49;7");   // cyan: light
  EXPECT_EQ(sgr(0xFFFF55, ColourDepth::kNone, true), "49;7");   // yellow
  EXPECT_EQ(sgr(0x0000AA, ColourDepth::kNone, true), "49;27");  // blue: dark
  EXPECT_EQ(sgr(0x555555, ColourDepth::kNone, true), "49;27");  // dark grey
}

}  // namespace
}  // namespace pc::host
