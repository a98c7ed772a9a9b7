// The decoder's rules, each as a stream and the cells it must leave.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "infoview/uncrunch.h"
#include "tests/infoview/text_page.h"

namespace {

using screens_test::TextPage;

// Cell numbers count from 0 along the rows, so cell 80 is the first of the second row.
struct Cell {
  int cell;
  std::uint8_t ch;
  std::uint8_t attr;
};

struct Case {
  std::string name;
  std::vector<std::uint8_t> stream;
  std::int16_t destination;
  std::vector<Cell> cells;  // every cell the call may write; all others stay untouched
  int length = -1;          // bytes to consume; -1: the whole stream
};

std::vector<Cell> run(int first, int count, std::uint8_t ch, std::uint8_t attr) {
  std::vector<Cell> cells;
  for (int i = 0; i < count; ++i) cells.push_back({first + i, ch, attr});
  return cells;
}

// Puts b after a. The order matters, because a later entry for the same cell replaces an earlier
// one.
std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Codes 0 to 15 set the foreground, 16 to 23 the background, and 27 flips blink: {12, 20, 65}
// writes attribute 0x4C, and a 27 after it makes that 0xCC. A line code moves on from the start of
// the line, not from the current cell: {26, 89, 'X', 24, 'Y'} fills cells 0 to 89, then goes to
// 80, where Y replaces an X. From destination -3 a run of six covers cells -3 to 2, and only 0 to
// 2 show.
std::vector<Case> cases() {
  return {
      {"length 0 writes nothing", {65, 66}, 0, {}, 0},
      {"the attribute starts at 0", {65}, 0, {{0, 65, 0x00}}},
      {"foreground and background codes", {12, 20, 65}, 0, {{0, 65, 0x4C}}},
      {"blink toggle keeps the colours",
       {12, 20, 65, 27, 66, 3, 67},
       0,
       {{0, 65, 0x4C}, {1, 66, 0xCC}, {2, 67, 0xC3}}},
      {"background code keeps blink and foreground", {27, 9, 17, 65}, 0, {{0, 65, 0x99}}},
      {"a blink toggle twice is no blink", {27, 27, 7, 65}, 0, {{0, 65, 0x07}}},
      {"space run writes N + 1 spaces", {14, 25, 2}, 0, run(0, 3, ' ', 0x0E)},
      {"character run of one cell", {26, 0, 66}, 0, {{0, 66, 0x00}}},
      {"character run of 256 cells runs on across rows", {26, 255, 66}, 0, run(0, 256, 66, 0)},
      {"a count of 24 is a count, not a line code", {26, 24, 66}, 0, run(0, 25, 66, 0)},
      {"a run character may be any byte",
       {26, 2, 24, 25, 1},
       0,
       run(0, 3, 24, 0) + run(3, 2, ' ', 0)},
      {"line code moves from the line start",
       {7, 'A', 'B', 'C', 24, 'D'},
       0,
       {{0, 'A', 7}, {1, 'B', 7}, {2, 'C', 7}, {80, 'D', 7}}},
      {"line code after a run past the row's end",
       {26, 89, 'X', 24, 'Y'},
       0,
       run(0, 80, 'X', 0) + std::vector<Cell>{{80, 'Y', 0}} + run(81, 9, 'X', 0)},
      {"attribute carries across line codes",
       {10, 18, 'A', 24, 24, 'B'},
       160,
       {{160, 'A', 0x2A}, {320, 'B', 0x2A}}},
      {"destination -80 hides the first row", {'A', 24, 'B'}, -80, {{0, 'B', 0}}},
      {"destination 1920 shows only the first row", {'A', 24, 'B', 'C'}, 1920, {{1920, 'A', 0}}},
      {"a run from above the screen shows its lower cells", {26, 5, 'X'}, -3, run(0, 3, 'X', 0)},
      {"a run past the last cell is cut there", {26, 4, 'X'}, 1998, run(1998, 2, 'X', 0)},
      {"bytes 28-31 change nothing", {28, 29, 30, 31, 65}, 0, {{0, 65, 0}}},
      {"bytes 28-31 count against the length", {28, 29, 30, 31, 65}, 0, {}, 4},
      {"nothing past the length is decoded", {65, 26, 9, 'Z'}, 0, {{0, 65, 0}}, 1},
      {"a space run cut off before its count", {65, 25}, 0, {{0, 65, 0}}},
      {"a character run cut off before its count", {65, 26}, 0, {{0, 65, 0}}},
      {"a character run cut off before its character", {65, 26, 5}, 0, {{0, 65, 0}}},
  };
}

// GoogleTest finds this through argument-dependent lookup, so a failing case is reported by its
// name rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UncrunchScreenTest : public ::testing::TestWithParam<Case> {};

TEST_P(UncrunchScreenTest, WritesExactlyTheseCells) {
  const Case& c = GetParam();
  // The stream alone in its own allocation: a read past it is caught by ASan.
  const std::vector<std::uint8_t> stream = c.stream;
  // 0 is a length a case can ask for, so only a negative value selects the stream's own size.
  const auto length = static_cast<std::uint16_t>(c.length < 0 ? stream.size() : c.length);
  TextPage page;
  infoview::UncrunchScreen(stream.data(), c.destination, length);

  // A later entry for the same cell is what the stream left there.
  std::vector<const Cell*> last(screens_test::kCells, nullptr);
  for (const Cell& cell : c.cells) last[static_cast<std::size_t>(cell.cell)] = &cell;
  // Visits all 2000 cells, so a stray write fails the case just as a missing one does.
  for (int i = 0; i < screens_test::kCells; ++i) {
    if (const Cell* want = last[static_cast<std::size_t>(i)]) {
      EXPECT_EQ(page.ch(i), want->ch) << "character of cell " << i;
      EXPECT_EQ(page.attr(i), want->attr) << "attribute of cell " << i;
    } else {
      EXPECT_FALSE(page.touched(i)) << "cell " << i << " was written";
    }
  }
  EXPECT_TRUE(page.beyond_page_untouched());
}

// GoogleTest wants unique names made of letters, digits and underscores, so each other character
// becomes an underscore: "length 0 writes nothing" runs as length_0_writes_nothing.
INSTANTIATE_TEST_SUITE_P(Streams, UncrunchScreenTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char ch : info.param.name) {
                             // The cast keeps the call defined, since isalnum does not accept the
                             // negative values a plain char can have.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

TEST(UncrunchScreen, EachCallStartsInAttributeZero) {
  TextPage page;
  // Foreground 12, background 5 (21 - 16) and blink give 0x0C + 0x50 + 0x80 = 0xDC. The second
  // stream sets no colour, so an attribute carried over between calls would show in cell 1.
  const std::uint8_t first[] = {12, 21, 27, 'A'};
  const std::uint8_t second[] = {'B'};
  infoview::UncrunchScreen(first, 0, sizeof first);
  infoview::UncrunchScreen(second, 1, sizeof second);
  EXPECT_EQ(page.attr(0), 0xDC);
  EXPECT_EQ(page.attr(1), 0x00);
}

TEST(UncrunchScreen, LeavesTheConsoleCursorAndAttribute) {
  TextPage page;
  // The page has to exist before this line: its scope makes its own services the ones that
  // pc::machine() and pc::services() reach.
  pc::Machine& m = pc::machine();
  const auto cursor = m.vga.crtc.cursor_location();
  const auto console_attr = pc::services().console.attr;
  // Sets both colours and changes line, so a decoder that drew through the console would disturb
  // the cursor or the attribute saved above.
  const std::uint8_t stream[] = {15, 20, 'A', 24, 'B'};
  infoview::UncrunchScreen(stream, 0, sizeof stream);
  EXPECT_EQ(m.vga.crtc.cursor_location(), cursor);
  EXPECT_EQ(pc::services().console.attr, console_attr);
}

}  // namespace
