// The four stored pictures: their place and size in the program's data, the
// shape every stream keeps, and the rows each one fills.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "infoview/screens.h"
#include "infoview/uncrunch.h"
#include "tests/infoview/text_page.h"
#include "tools/crunch/art_source.h"
#include "tools/crunch/crunch_encoder.h"

namespace {

using screens_test::TextPage;

// What the tests expect of one picture. A row from first_row to last_row that is not in empty_rows
// must hold between least_cells and most_cells cells; every other row must hold none.
struct Picture {
  const char* name;
  const char* source;  // file in infoview/art/
  const std::uint8_t* data;
  std::uint16_t size;
  std::uint8_t fg, bg;                  // the two leading codes' colours
  int first_row, last_row;              // rows that hold cells
  std::set<int> empty_rows;             // rows between them that do not
  std::size_t least_cells, most_cells;  // cells per written row
  int full_rows;                        // rows of all 80 cells
};

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> all = {
      {"TitleScreen",
       "title.art",
       infoview::TitleScreen,
       infoview::kTitleScreenSize,
       15,
       0,
       2,
       19,
       {},
       48,
       72,
       0},
      {"NewsletterScreen",
       "newsletter.art",
       infoview::NewsletterScreen,
       infoview::kNewsletterScreenSize,
       15,
       0,
       1,
       76,
       {},
       6,
       80,
       23},
      {"MemberScreen",
       "member.art",
       infoview::MemberScreen,
       infoview::kMemberScreenSize,
       15,
       0,
       1,
       73,
       {70},
       38,
       66,
       0},
      {"BoardScreen",
       "board.art",
       infoview::BoardScreen,
       infoview::kBoardScreenSize,
       0,
       0,
       1,
       36,
       {},
       39,
       78,
       0},
  };
  return all;
}

// A stream read code by code, as a person checking it would: the rows' cell
// counts and every run's length.
struct Shape {
  // Starts with one entry because row 1 is open before any line code. A stream with 100 line codes
  // ends with 101 entries, the last for the row after the final code.
  std::vector<std::size_t> row_cells{0};  // cells written by each row, from row 1
  std::vector<int> run_cells;
  int line_codes = 0;
  int blink_codes = 0;
  int ignored_codes = 0;
  bool ends_on_complete_code = true;
};

// Walks the stream without drawing it. Bytes 0 to 23 match no branch, because they set colours and
// write no cell; a run that lacks its operands ends the walk with ends_on_complete_code false.
Shape read_shape(const std::uint8_t* s, std::size_t size) {
  Shape shape;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = s[i];
    if (b >= 32) {
      ++shape.row_cells.back();
    } else if (b == 24) {
      ++shape.line_codes;
      shape.row_cells.push_back(0);
    } else if (b == 25 || b == 26) {
      const std::size_t operands = b == 25 ? 1 : 2;
      // The last operand sits at i + operands, which must lie below size: a space run needs one
      // byte after its code, a character run two.
      if (i + operands >= size) {
        shape.ends_on_complete_code = false;
        break;
      }
      // The count byte holds one less than the run's length: 0 is one cell, 79 a full row of 80
      // and 255 is 256 cells.
      const int cells = s[i + 1] + 1;
      shape.run_cells.push_back(cells);
      shape.row_cells.back() += static_cast<std::size_t>(cells);
      // Steps over the operands, so that a count or a run character of 24 is not taken for a line
      // code.
      i += operands;
    } else if (b == 27) {
      ++shape.blink_codes;
    } else if (b >= 28) {
      ++shape.ignored_codes;
    }
  }
  return shape;
}

// The gaps between the pointers equal the sizes, so the pictures touch: board at 0, newsletter at
// 2031, title at 6459, member at 7918, and the end of the array at 9601.
TEST(StoredScreens, LieOneAfterAnotherInOneArray) {
  EXPECT_EQ(infoview::BoardScreen, infoview::ScreenData);
  EXPECT_EQ(infoview::NewsletterScreen, infoview::BoardScreen + 2031);
  EXPECT_EQ(infoview::TitleScreen, infoview::NewsletterScreen + 4428);
  EXPECT_EQ(infoview::MemberScreen, infoview::TitleScreen + 1459);
  EXPECT_EQ(infoview::kScreenDataSize, 2031u + 4428u + 1459u + 1683u);
  EXPECT_EQ(infoview::kTitleScreenSize, 1459);
  EXPECT_EQ(infoview::kNewsletterScreenSize, 4428);
  EXPECT_EQ(infoview::kMemberScreenSize, 1683);
  EXPECT_EQ(infoview::kBoardScreenSize, 2031);
}

TEST(StoredScreens, KeepTheShapeOfTheFormat) {
  for (const Picture& p : pictures()) {
    SCOPED_TRACE(p.name);
    ASSERT_GE(p.size, 2);
    EXPECT_EQ(p.data[0], p.fg) << "the leading foreground code";
    EXPECT_EQ(p.data[1], 16 + p.bg) << "the leading background code";
    const Shape shape = read_shape(p.data, p.size);
    EXPECT_TRUE(shape.ends_on_complete_code);
    EXPECT_EQ(p.data[p.size - 1], 24) << "the last row is closed by a line code";
    // Each stream has 100 line codes whatever its picture's height: the title's cells stop at row
    // 19, and the codes after that only close empty rows.
    EXPECT_EQ(shape.line_codes, 100);
    EXPECT_EQ(shape.blink_codes, 0);
    EXPECT_EQ(shape.ignored_codes, 0);
    for (const int cells : shape.run_cells) {
      // A space run takes two bytes and a character run three, so a run of fewer than three cells
      // would save nothing over plain bytes.
      EXPECT_GE(cells, 3);
      EXPECT_LE(cells, 80);
    }
  }
}

TEST(StoredScreens, FillTheirRowsAndNoOthers) {
  for (const Picture& p : pictures()) {
    SCOPED_TRACE(p.name);
    const Shape shape = read_shape(p.data, p.size);
    int full_rows = 0;
    for (std::size_t r = 1; r <= shape.row_cells.size(); ++r) {
      const std::size_t cells = shape.row_cells[r - 1];
      const int row = static_cast<int>(r);
      if (row < p.first_row || row > p.last_row || p.empty_rows.count(row)) {
        EXPECT_EQ(cells, 0u) << "row " << row;
        continue;
      }
      EXPECT_GE(cells, p.least_cells) << "row " << row;
      EXPECT_LE(cells, p.most_cells) << "row " << row;
      if (cells == 80) ++full_rows;
    }
    EXPECT_EQ(full_rows, p.full_rows);
  }
}

// Decodes a whole picture a screen at a time into one list of cells.
std::vector<crunch::Row> decode_whole(const std::uint8_t* data, std::uint16_t size, int rows) {
  std::vector<crunch::Row> out(static_cast<std::size_t>(rows));
  TextPage page;
  for (int first = 0; first < rows; first += 25) {
    // Without this, cells left by the previous screen would be taken for cells of this one.
    page.clear();
    // A negative destination moves the picture up: first = 25 starts it at cell -2000, so row 26
    // lands on cell 0. Each pass decodes the whole stream again, and the cells that fall off the
    // page are dropped.
    infoview::UncrunchScreen(data, static_cast<std::int16_t>(-80 * first), size);
    for (int r = first; r < rows && r < first + 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const int cell = (r - first) * 80 + c;
        // A row is filled from column 1 without gaps, so the first untouched cell ends it; a
        // written space still counts as a cell.
        if (!page.touched(cell)) break;
        out[static_cast<std::size_t>(r)].push_back({page.ch(cell), page.attr(cell)});
      }
    }
  }
  return out;
}

TEST(StoredScreens, AreTheirSourcesCrunched) {
  for (const Picture& p : pictures()) {
    SCOPED_TRACE(p.name);
    crunch::ArtSource art;
    std::string error;
    ASSERT_TRUE(crunch::read_art_file(std::string(ZEL_ART_DIR) + "/" + p.source, art, error))
        << error;
    EXPECT_EQ(art.name, p.name);
    const std::vector<std::uint8_t> bytes = crunch::crunch_art(art);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(p.data, p.data + p.size));
    // And the decoder gives back the source's cells, row by row.
    const std::vector<crunch::Row> cells = decode_whole(p.data, p.size, p.last_row);
    // The loop indexes both lists by r, so a difference in height has to stop the test first.
    ASSERT_EQ(cells.size(), art.picture.size());
    for (std::size_t r = 0; r < cells.size(); ++r) {
      EXPECT_TRUE(cells[r] == art.picture[r]) << "row " << r + 1;
    }
  }
}

TEST(StoredScreens, TitleLeavesTheMenuRowsAlone) {
  TextPage page;
  infoview::UncrunchScreen(infoview::TitleScreen, 0, infoview::kTitleScreenSize);
  for (int cell = 0; cell < 2000; ++cell) {
    // Cell 1520 (19 x 80) begins row 20, so rows 20 to 25, like row 1, must still hold the marker.
    const bool menu_rows = cell >= 19 * 80;
    const bool row_one = cell < 80;
    if (menu_rows || row_one) {
      EXPECT_FALSE(page.touched(cell)) << "cell " << cell;
    }
  }
}

// The banner's letters and its title row in white, light grey, red, light red
// and dark grey, on black, red or light grey: no other colour shows there.
TEST(StoredScreens, NewsletterBannerIsInItsFiveColours) {
  const std::vector<crunch::Row> rows =
      decode_whole(infoview::NewsletterScreen, infoview::kNewsletterScreenSize, 76);
  const std::set<int> foregrounds = {15, 7, 4, 12, 8}, backgrounds = {0, 4, 7};
  for (int row = 1; row <= 16; ++row) {
    const crunch::Row& cells = rows[static_cast<std::size_t>(row - 1)];
    for (std::size_t col = 0; col < cells.size(); ++col) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col + 1));
      // An attribute keeps the foreground in bits 0 to 3, the background in bits 4 to 6 and blink
      // in bit 7, which the mask drops: 0xCC gives 12 on 4.
      const int fg = cells[col].attr & 0x0F, bg = cells[col].attr >> 4 & 0x07;
      const bool shows = cells[col].ch != ' ' && cells[col].ch != 0 && fg != bg;  // not filler
      if (shows) {
        EXPECT_TRUE(foregrounds.contains(fg)) << fg;
      }
      // Filler is checked here too, since a space still shows its background.
      EXPECT_TRUE(backgrounds.contains(bg)) << bg;
    }
  }
}

TEST(StoredScreens, BoardTableHasItsFrameAndColumns) {
  const std::vector<crunch::Row> rows =
      decode_whole(infoview::BoardScreen, infoview::kBoardScreenSize, 36);
  // Takes row and column counted from 1, as on the screen, while the lists count from 0.
  auto at = [&](int row, int col) { return rows[static_cast<std::size_t>(row - 1)][col - 1]; };
  for (int row = 14; row <= 29; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(at(row, 3).attr & 0x0F, 3) << "left frame in cyan";
    EXPECT_EQ(at(row, 75).attr & 0x0F, 3) << "right frame in cyan";
    // Row 25 is held only to its frame; its field columns are not checked.
    if (row == 25) continue;
    EXPECT_NE(at(row, 5).ch, ' ') << "first field at column 5";
    EXPECT_NE(at(row, 25).ch, ' ') << "second field at column 25";
    EXPECT_NE(at(row, 45).ch, ' ') << "third field at column 45";
    EXPECT_NE(at(row, 73).ch, ' ') << "fourth field ends at column 73";
    EXPECT_EQ(at(row, 74).ch, ' ');
  }
  for (const crunch::Cell& cell : rows[35]) EXPECT_EQ(cell.attr, 0) << "row 36 is black on black";
}

}  // namespace
