// The .bin and .xb files of runs and of the exported pictures, opened by
// Debian's ansilove, the reference renderer of the art scene, and the ROM font
// held against the font it draws. ansilove draws binary text 9 dots wide
// (-b 9) as our PNGs are, so a .bin's rendering equals our PNG pixel for
// pixel; it draws XBin 8 dots wide, so an .xb's is compared by the set of
// colours in each cell (the ninth column adds no colour of its own).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/display.h"
#include "tests/common/program_run.h"
#include "tests/common/read_png.h"
#include "tools/crunch/art_source.h"

namespace {

namespace fs = std::filesystem;
using program_test::read_png;
using RunResult = program_test::Run;
using program_test::run_headless;
using Colours = std::set<std::uint32_t>;

constexpr int kFileError = 4;
constexpr const char* kRunDate = "827496000";  // 1996-03-22, 12:00 UTC

std::string quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool have_ansilove() {
  static const bool found = shell("command -v ansilove >/dev/null 2>&1") == 0;
  return found;
}

// ansilove's PNG of `file` (.bin with the width from its SAUCE and 9 dots).
pc::Picture ansilove(const std::string& file) {
  const std::string png = file + ".ansilove.png";
  const std::string options = file.ends_with(".bin") ? "-S -b 9 " : "";
  EXPECT_EQ(shell("ansilove -q " + options + "-o " + quote(png) + " " + quote(file)), 0) << file;
  return read_png(png);
}

// The colours in each cell of a picture of 80 columns and `rows` rows.
std::vector<Colours> cell_colours(const pc::Picture& p, int rows) {
  std::vector<Colours> cells(static_cast<std::size_t>(80 * rows));
  if (p.width % 80 != 0 || p.height % rows != 0) return {};
  const int w = p.width / 80, h = p.height / rows;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      cells[static_cast<std::size_t>(y / h * 80 + x / w)].insert(
          p.pixels[static_cast<std::size_t>(y * p.width + x)]);
  return cells;
}

std::string describe(const Colours& c) {
  std::string s;
  for (const std::uint32_t v : c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", v);
    s += (s.empty() ? "" : " ") + std::string(hex);
  }
  return "{" + s + "}";
}

// A cell of the text page, counted from 1 as the screen's rows and columns.
struct Cell {
  int row, column;
};

// Every cell of ansilove's rendering has the colours of ours. Only the
// hardware cursor, which the card adds and no file holds, may light its cell
// of ours in one colour more.
void expect_same_colours(const pc::Picture& ours, const pc::Picture& theirs, int rows,
                         const std::string& what, std::optional<Cell> cursor = std::nullopt) {
  SCOPED_TRACE(what);
  ASSERT_EQ(ours.height, rows * 16);
  ASSERT_EQ(theirs.height, rows * 16) << "ansilove shows the whole height";
  const std::vector<Colours> a = cell_colours(ours, rows), b = cell_colours(theirs, rows);
  ASSERT_EQ(a.size(), b.size());
  int wrong = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int row = static_cast<int>(i / 80) + 1, column = static_cast<int>(i % 80) + 1;
    if (a[i] == b[i]) continue;
    if (cursor && cursor->row == row && cursor->column == column &&
        std::includes(a[i].begin(), a[i].end(), b[i].begin(), b[i].end()) &&
        a[i].size() == b[i].size() + 1)
      continue;
    if (++wrong <= 5)
      ADD_FAILURE() << "row " << row << " column " << column << ": ours " << describe(a[i])
                    << ", ansilove's " << describe(b[i]);
  }
  EXPECT_EQ(wrong, 0) << "cells whose colours differ";
}

// Every pixel of ansilove's rendering is ours, as is the picture's size. The
// hardware cursor's cell (see above) is held to expect_same_colours' rule.
void expect_same_pixels(const pc::Picture& ours, const pc::Picture& theirs, int rows,
                        const std::string& what, std::optional<Cell> cursor = std::nullopt) {
  SCOPED_TRACE(what);
  ASSERT_EQ(ours.width, 80 * 9);
  ASSERT_EQ(ours.height, rows * 16);
  ASSERT_EQ(theirs.width, ours.width) << "ansilove draws 9 dots a column";
  ASSERT_EQ(theirs.height, ours.height) << "ansilove shows the whole height";
  const std::vector<Colours> a = cell_colours(ours, rows), b = cell_colours(theirs, rows);
  int wrong = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      int differ = 0, first_x = 0, first_y = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
          const std::size_t at =
              static_cast<std::size_t>(((row - 1) * 16 + y) * ours.width + (column - 1) * 9 + x);
          if (ours.pixels[at] == theirs.pixels[at]) continue;
          if (differ++ == 0) first_x = x, first_y = y;
        }
      }
      if (differ == 0) continue;
      const std::size_t cell = static_cast<std::size_t>((row - 1) * 80 + column - 1);
      if (cursor && cursor->row == row && cursor->column == column &&
          std::includes(a[cell].begin(), a[cell].end(), b[cell].begin(), b[cell].end()) &&
          a[cell].size() == b[cell].size() + 1)
        continue;
      if (++wrong <= 5)
        ADD_FAILURE() << "row " << row << " column " << column << ": " << differ
                      << " pixels differ, the first at x " << first_x << " y " << first_y;
    }
  }
  EXPECT_EQ(wrong, 0) << "cells whose pixels differ";
}

class AnsiloveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_ansilove()) GTEST_SKIP() << "ansilove is not installed (Debian package ansilove)";
    ::setenv("SOURCE_DATE_EPOCH", kRunDate, 1);
  }
  void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }

  // The run's shots WHEN:NAME.png, .bin and .xb, compared as ansilove shows them.
  void expect_shots_match(const RunResult& run, const std::string& name, bool bin = true,
                          std::optional<Cell> cursor = std::nullopt) {
    const pc::Picture ours = read_png(run.dir + "/" + name + ".png");
    if (bin)
      expect_same_pixels(ours, ansilove(run.dir + "/" + name + ".bin"), 25, name + ".bin", cursor);
    expect_same_colours(ours, ansilove(run.dir + "/" + name + ".xb"), 25, name + ".xb", cursor);
  }
};

std::vector<program_test::Shot> shots(const std::string& when, const std::string& name,
                                      bool bin = true) {
  std::vector<program_test::Shot> out = {{when, name + ".png"}, {when, name + ".xb"}};
  if (bin) out.push_back({when, name + ".bin"});
  return out;
}

std::string sauce_text(const std::vector<std::uint8_t>& file, std::size_t at, std::size_t size) {
  if (file.size() < 128) return {};
  std::string s(file.end() - 128 + static_cast<std::ptrdiff_t>(at),
                file.end() - 128 + static_cast<std::ptrdiff_t>(at + size));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST_F(AnsiloveTest, RomFontIsTheFontAnsiloveDraws) {
  // All 256 codes in white on black, then spaces to fill the fourth row of 80
  // (ansilove drops a row cut short), drawn 8 dots wide.
  const std::string dir = program_test::scratch_dir("font");
  const std::string bin = dir + "/codes.bin";
  {
    std::ofstream out(bin, std::ios::binary);
    for (int cell = 0; cell < 4 * 80; ++cell)
      out << static_cast<char>(cell < 256 ? cell : ' ') << '\x0F';
  }
  const std::string png = dir + "/codes.png";
  ASSERT_EQ(shell("ansilove -q -c 80 -o " + quote(png) + " " + quote(bin)), 0);
  const pc::Picture theirs = read_png(png);
  ASSERT_EQ(theirs.width, 80 * 8);
  ASSERT_EQ(theirs.height, 4 * 16);
  std::string wrong;
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < 16; ++y) {
      unsigned row = 0;
      for (int x = 0; x < 8; ++x) {
        const int px = code % 80 * 8 + x, py = code / 80 * 16 + y;
        row = row << 1 | (theirs.pixels[static_cast<std::size_t>(py * theirs.width + px)] != 0);
      }
      if (row != pc::kRomFont8x16[static_cast<std::size_t>(code * 16 + y)]) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %02Xh", code);
        wrong += hex;
        break;
      }
    }
  }
  EXPECT_EQ(wrong, "") << "codes whose glyph differs from ansilove's";
}

TEST_F(AnsiloveTest, InfoviewsMenuAndViewerShotsLookAsAnsiloveDrawsThem) {
  // The menu with the quit prompt, as the program leaves it; the newsletter
  // scrolled a few rows, when the script runs out.
  std::vector<program_test::Shot> all = shots("end", "menu");
  RunResult quit = run_headless(INFOVIEW_BINARY, {"--keys=esc enter"}, all);
  ASSERT_EQ(quit.status, 0);
  expect_shots_match(quit, "menu");
  const std::vector<std::uint8_t> bin = quit.file("menu.bin");
  EXPECT_EQ(sauce_text(bin, 7, 35).rfind("infoview at ", 0), 0u) << sauce_text(bin, 7, 35);
  EXPECT_EQ(sauce_text(bin, 42, 20), "infoview 1.0.0");
  EXPECT_EQ(sauce_text(bin, 62, 20), "ZeL");
  EXPECT_EQ(sauce_text(bin, 82, 8), "19960322");

  RunResult viewer = run_headless(INFOVIEW_BINARY, {"--keys=enter down*6"}, shots("end", "viewer"));
  ASSERT_EQ(viewer.status, 3) << "the script runs out in the viewer";
  expect_shots_match(viewer, "viewer");
}

TEST_F(AnsiloveTest, AnXbShotInTheMiddleOfAFadeKeepsItsColours) {
  // At 45000 ms scene 2 of the intro is fading out, its white and dark grey
  // on their way to black: colours of no default palette.
  const RunResult run =
      run_headless(INFOVIEW_BINARY, {"--keys=esc enter"}, shots("45000", "fade", false));
  ASSERT_EQ(run.status, 0);
  const pc::Picture ours = read_png(run.dir + "/fade.png");
  const Colours seen(ours.pixels.begin(), ours.pixels.end());
  EXPECT_GE(seen.size(), 3u);
  EXPECT_FALSE(seen.contains(0xFFFFFF)) << "white is half way down";
  EXPECT_FALSE(seen.contains(0x555555)) << "so is dark grey";
  expect_shots_match(run, "fade", false);
}

TEST_F(AnsiloveTest, WavesExitScreenLooksAsAnsiloveDrawsIt) {
  const RunResult run = run_headless(WAVE_BINARY, {}, shots("end", "exit"));
  ASSERT_EQ(run.status, 0);
  // The cursor stands after the last credit character.
  expect_shots_match(run, "exit", true, Cell{23, 36});
}

TEST(TextShots, InTheGraphicsModeFailWithStatusFourAndAMessage) {
  // At 20 s wave scrolls in mode X; the .png of the moment is still written.
  const char* const text_forms[] = {"scroll.txt", "scroll.cells", "scroll.bin", "scroll.xb"};
  std::vector<program_test::Shot> asked = {{"20000", "scroll.png"}};
  for (const char* name : text_forms) asked.push_back({"20000", name});
  const RunResult run = run_headless(WAVE_BINARY, {}, asked);
  EXPECT_EQ(run.status, kFileError);
  EXPECT_TRUE(fs::exists(run.dir + "/scroll.png"));
  const std::vector<std::uint8_t> err = run.file("stderr.txt");
  const std::string text(err.begin(), err.end());
  for (const std::string name : text_forms) {
    EXPECT_FALSE(fs::exists(run.dir + "/" + name)) << name;
    EXPECT_NE(text.find(name + " at 20000 ms: the screen is in the 256-colour mode"),
              std::string::npos)
        << text;
  }
}

TEST_F(AnsiloveTest, ExportedPicturesLookAsAnsiloveDrawsThemWithTheirSourcesCredits) {
  const std::string dir = program_test::scratch_dir("crunch");
  for (const std::string name : {"title", "newsletter", "member", "board"}) {
    SCOPED_TRACE(name);
    const std::string source = std::string(ZEL_ART_DIR) + "/" + name + ".art";
    crunch::ArtSource art;
    std::string error;
    ASSERT_TRUE(crunch::read_art_file(source, art, error)) << error;
    const int rows = std::max<int>(25, static_cast<int>(art.picture.size()));

    const std::string png = dir + "/" + name + ".png";
    ASSERT_EQ(shell(quote(CRUNCH_BINARY) + " png " + quote(source) + " " + quote(png)), 0);
    const pc::Picture ours = read_png(png);
    const std::string exported = std::string(ZEL_ART_EXPORT_DIR) + "/" + name;
    fs::copy_file(exported + ".bin", dir + "/" + name + ".bin",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(exported + ".xb", dir + "/" + name + ".xb", fs::copy_options::overwrite_existing);
    expect_same_pixels(ours, ansilove(dir + "/" + name + ".bin"), rows, name + ".bin");
    expect_same_colours(ours, ansilove(dir + "/" + name + ".xb"), rows, name + ".xb");

    for (const std::string ending : {".bin", ".xb"}) {
      std::ifstream in(exported + ending, std::ios::binary);
      const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(sauce_text(file, 7, 35), art.title) << ending;
      EXPECT_EQ(sauce_text(file, 42, 20), art.author) << ending;
      EXPECT_EQ(sauce_text(file, 62, 20), art.group) << ending;
      EXPECT_EQ(sauce_text(file, 82, 8), art.date) << ending;
    }
  }
}

}  // namespace
