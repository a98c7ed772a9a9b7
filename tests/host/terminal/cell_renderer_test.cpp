// The cell renderer against a model terminal: whatever the frames, the
// terminal ends up showing them, and what did not change is not sent.
#include "platform/host/terminal/cell_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/host/terminal/vt_model.h"

namespace pc::host {
namespace {

using test::VtModel;

// Checks what CellRenderer sends by feeding it to VtModel, a model terminal, and comparing the
// cells and the cursor, or by comparing the exact bytes. The renderer remembers between calls what
// the terminal shows: reset() comes first, and each output has to reach the terminal in order for
// the next one to fit. append_final_screen is tested apart, on a single frame.
constexpr TermColour kBlack = 0x000000, kGrey = 0xAAAAAA, kWhite = 0xFFFFFF, kBlue = 0x0000AA;

CellGrid blank_frame(int cols = 80, int rows = 25) {
  CellGrid g;
  g.resize(cols, rows);
  for (TermCell& c : g.cells) c = TermCell{U' ', kGrey, kBlack};
  return g;
}

// Compares with looks_same and not for equality, since a cell may differ in what cannot be seen,
// such as the text colour of a blank. oc and orow are where the frame's top left cell lies in the
// terminal.
void expect_shows(const VtModel& vt, const CellGrid& frame, int oc, int orow) {
  for (int r = 0; r < frame.rows; ++r)
    for (int c = 0; c < frame.cols; ++c)
      ASSERT_TRUE(looks_same(vt.at(oc + c, orow + r), frame.at(c, r)))
          << "cell " << c << "," << r << " shows U+" << std::hex
          << static_cast<std::uint32_t>(vt.at(oc + c, orow + r).ch) << " wants U+"
          << static_cast<std::uint32_t>(frame.at(c, r).ch);
}

struct Geometry {
  int term_cols, term_rows, origin_col, origin_row;
};

class RandomFrames : public ::testing::TestWithParam<Geometry> {};

TEST_P(RandomFrames, TerminalShowsEveryFrameAndNothingIsResentWhenNothingChanged) {
  const Geometry g = GetParam();
  // A fixed seed gives the same frames on each run, so a failing step can be repeated.
  std::mt19937 rng(7);
  // Some glyphs hide a colour: a space shows just its background and the full block 2588h just its
  // foreground.
  const char32_t glyphs[] = {U' ', U'A', U'b', 0x2588, 0x2591, 0x00A0, 0x263A};
  const TermColour colours[] = {kBlack, kGrey, kWhite, kBlue};
  VtModel vt(g.term_cols, g.term_rows);
  CellRenderer renderer;
  renderer.reset(g.term_cols, g.term_rows);
  CellGrid frame = blank_frame();
  for (int step = 0; step < 300; ++step) {
    // Some frames change a few cells, some many, some whole rows at once.
    const int changes = step % 10 == 0 ? 1500 : static_cast<int>(rng() % 12);
    for (int k = 0; k < changes; ++k) {
      TermCell& cell = frame.cells[rng() % frame.cells.size()];
      cell = TermCell{glyphs[rng() % 7], colours[rng() % 4], colours[rng() % 4]};
    }
    // A whole row of equal blanks gives the renderer a chance to erase instead of write.
    if (step % 37 == 0) {
      const int row = static_cast<int>(rng() % 25);
      for (int c = 0; c < 80; ++c) frame.at(c, row) = TermCell{U' ', kWhite, kBlue};
    }
    // The position is within the frame. The terminal's cursor is expected at that place plus the
    // origin, and is checked just when visible.
    TermCursor cursor{rng() % 3 != 0, static_cast<int>(rng() % 80), static_cast<int>(rng() % 25)};
    std::string out;
    renderer.render(frame, g.origin_col, g.origin_row, cursor, out);
    vt.run(out);
    expect_shows(vt, frame, g.origin_col, g.origin_row);
    ASSERT_EQ(vt.cursor_visible(), cursor.visible);
    if (cursor.visible) {
      ASSERT_EQ(vt.cursor_col(), g.origin_col + cursor.col);
      ASSERT_EQ(vt.cursor_row(), g.origin_row + cursor.row);
    }
    // Writing the bottom right cell can make a terminal scroll, which would shift the rows already
    // drawn.
    ASSERT_EQ(vt.scrolled(), 0);
    std::string again;
    renderer.render(frame, g.origin_col, g.origin_row, cursor, again);
    ASSERT_EQ(again, "") << "step " << step;
  }
}

// In the first placement the frame fills the terminal, so its last column and row are the
// terminal's own. In the second it covers columns 10 to 89 and rows 2 to 26, with a margin around
// it.
INSTANTIATE_TEST_SUITE_P(Placements, RandomFrames,
                         ::testing::Values(Geometry{80, 25, 0, 0}, Geometry{100, 30, 10, 2}));

TEST(CellRenderer, FadingTheColourOfBlankCellsSendsNothing) {
  CellRenderer renderer;
  renderer.reset(80, 25);
  CellGrid frame = blank_frame();
  std::string out;
  renderer.render(frame, 0, 0, TermCursor{}, out);
  for (TermCell& c : frame.cells) c.fg = 0x303030;  // the text colour dims; nothing shows it
  out.clear();
  renderer.render(frame, 0, 0, TermCursor{}, out);
  EXPECT_EQ(out, "");
}

TEST(CellRenderer, RecolouringTheCellBeforeTheCursorCostsABackspaceAColourAndTheCharacter) {
  CellRenderer renderer;
  renderer.reset(80, 25);
  CellGrid frame = blank_frame();
  frame.at(4, 2) = TermCell{U'A', kWhite, kBlack};
  const TermCursor cursor{true, 5, 2};
  std::string out;
  renderer.render(frame, 0, 0, cursor, out);
  frame.at(4, 2).fg = kGrey;  // the glow settles
  out.clear();
  renderer.render(frame, 0, 0, cursor, out);
  // The cursor rests at column 5. The backspace takes it to column 4, and writing the character
  // brings it back, so no move is needed to restore it. AAh is 170.
  EXPECT_EQ(out, "\b\x1b[38;2;170;170;170mA");
}

TEST(CellRenderer, ARowOfBlanksIsErasedNotWritten) {
  CellRenderer renderer;
  renderer.reset(80, 25);
  CellGrid frame = blank_frame();
  for (int c = 0; c < 80; ++c) frame.at(c, 10) = TermCell{U'x', kGrey, kBlack};
  std::string out;
  renderer.render(frame, 0, 0, TermCursor{}, out);
  for (int c = 0; c < 80; ++c) frame.at(c, 10) = TermCell{U' ', kGrey, kBlue};
  out.clear();
  renderer.render(frame, 0, 0, TermCursor{}, out);
  // Terminal rows count from 1, so row 10 is 11H. The background is set before the erase because
  // the erased cells take it.
  EXPECT_EQ(out, "\x1b[11H\x1b[48;2;0;0;170m\x1b[80X");
}

TEST(CellRenderer, TheFirstFrameOfABlankScreenIsOneEraseARow) {
  CellRenderer renderer;
  renderer.reset(80, 25);
  std::string out;
  renderer.render(blank_frame(), 0, 0, TermCursor{}, out);
  // A move such as ESC[11H and an erase such as ESC[80X take 5 bytes each. That leaves 50 of the
  // 300 bytes for colours and the cursor, where written spaces would need 2000.
  EXPECT_LT(out.size(), 25u * 12u);
}

TEST(FinalScreen, PrintsRowsWithColoursAndLeavesTrailingBlanksOut) {
  CellGrid frame = blank_frame(80, 3);
  frame.at(0, 0) = TermCell{U'H', kWhite, kBlack};
  frame.at(1, 0) = TermCell{U'i', kWhite, kBlack};
  // A blank in another background does show, so this row is written up to it, with the two black
  // blanks before it. The blanks after it are left out.
  frame.at(2, 2) = TermCell{U' ', kGrey, kBlue};
  std::string out;
  append_final_screen(frame, 2, 80, kBlack, out);
  EXPECT_EQ(out,
            "\x1b[38;2;255;255;255;48;2;0;0;0mHi\x1b[0m\r\n"
            "\r\n"
            "\x1b[38;2;170;170;170;48;2;0;0;0m  \x1b[38;2;170;170;170;48;2;0;0;170m \x1b[0m\r\n");
}

}  // namespace
}  // namespace pc::host
