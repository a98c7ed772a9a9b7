// The art scene's files: the SAUCE record's layout, the binary text and XBin
// files around it, and the .bin and .xb shots of a Machine (refused in the
// 256-colour mode). What viewers make of them is ansilove_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/bios.h"
#include "platform/display.h"
#include "platform/host/formats/binary_text.h"
#include "platform/host/formats/sauce.h"
#include "platform/host/formats/xbin.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/services.h"
#include "tests/host/temp_dir.h"

namespace pc::host {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }
// Copies `size` bytes from `at`. Nothing here checks the range, so at + size must not pass the end
// of b; the tests assert a file's size before they slice it.
Bytes slice(const Bytes& b, std::size_t at, std::size_t size) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(at + size));
}
// Reads `size` bytes as a little-endian number, from the highest byte down: {0x34, 0x12} gives
// 0x12, then 0x12 << 8 | 0x34 = 0x1234. With a 32-bit unsigned, `size` may be at most 4.
unsigned le(const Bytes& b, std::size_t at, int size) {
  unsigned v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}
// The SAUCE record at the end of a file, checked to follow the EOF byte.
Bytes sauce_of(const Bytes& file) {
  EXPECT_GE(file.size(), kSauceSize + 1);
  EXPECT_EQ(file[file.size() - kSauceSize - 1], 0x1A) << "the EOF byte before the record";
  return slice(file, file.size() - kSauceSize, kSauceSize);
}
// A cut-off text field as the record holds it: padded with `fill`.
Bytes padded(std::string_view s, std::size_t size, std::uint8_t fill = ' ') {
  Bytes b = bytes_of(s);
  // resize works both ways: a short text is filled up to the field, a long one loses its tail.
  b.resize(size, fill);
  return b;
}

TEST(Sauce, RecordLaysOutItsFieldsAtTheirOffsets) {
  SauceRecord r;
  r.credits = {"infoview at 45000 ms", "infoview 1.0", "ZeL", "19960322"};
  // Four different bytes, so that any wrong byte order shows. TInfo2 and TInfo4 below do the same
  // for the 16-bit fields, while 80 and 3 check that the high byte is written as zero.
  r.file_size = 0x01020304;
  r.data_type = 5;
  r.file_type = 40;
  r.tinfo = {80, 0x1234, 3, 0xBEEF};
  r.flags = 0x0C;
  r.font_name = "IBM VGA";
  const std::array<std::uint8_t, kSauceSize> raw = sauce_bytes(r);
  const Bytes b(raw.begin(), raw.end());
  struct Field {
    const char* name;
    std::size_t offset, size;
    Bytes want;
  };
  const Field fields[] = {
      {"ID", 0, 5, bytes_of("SAUCE")},
      {"Version", 5, 2, bytes_of("00")},
      {"Title", 7, 35, padded("infoview at 45000 ms", 35)},
      {"Author", 42, 20, padded("infoview 1.0", 20)},
      {"Group", 62, 20, padded("ZeL", 20)},
      {"Date", 82, 8, bytes_of("19960322")},
      {"FileSize", 90, 4, {0x04, 0x03, 0x02, 0x01}},
      {"DataType", 94, 1, {5}},
      {"FileType", 95, 1, {40}},
      {"TInfo1", 96, 2, {80, 0}},
      {"TInfo2", 98, 2, {0x34, 0x12}},
      {"TInfo3", 100, 2, {3, 0}},
      {"TInfo4", 102, 2, {0xEF, 0xBE}},
      {"Comments", 104, 1, {0}},
      {"TFlags", 105, 1, {0x0C}},
      {"TInfoS", 106, 22, padded("IBM VGA", 22, 0)},
  };
  // `end` runs along the table, so a gap or an overlap between two rows fails even where the bytes
  // happen to match. The last row ends at 106 + 22 = 128, which must be the whole record.
  std::size_t end = 0;
  for (const Field& f : fields) {
    EXPECT_EQ(f.offset, end) << f.name << " follows the field before it";
    EXPECT_EQ(slice(b, f.offset, f.size), f.want) << f.name;
    end = f.offset + f.size;
  }
  EXPECT_EQ(end, kSauceSize);
}

TEST(Sauce, LongTextsAreCutToTheirFieldsAndTheFontNameKeepsItsZero) {
  SauceRecord r;
  // Each text is five characters longer than its field (35, 20 and 20), so an unchecked copy would
  // run into the field that follows, the date after the group included.
  r.credits = {std::string(40, 'T'), std::string(25, 'A'), std::string(25, 'G'), "19960322"};
  r.font_name = std::string(30, 'F');
  const std::array<std::uint8_t, kSauceSize> raw = sauce_bytes(r);
  const Bytes b(raw.begin(), raw.end());
  EXPECT_EQ(slice(b, 7, 35), Bytes(35, 'T'));
  EXPECT_EQ(slice(b, 42, 20), Bytes(20, 'A'));
  EXPECT_EQ(slice(b, 62, 20), Bytes(20, 'G'));
  EXPECT_EQ(slice(b, 82, 8), bytes_of("19960322")) << "nothing spills into the next field";
  // The 22-byte field takes only 21 of the 30 letters: they fill 106 to 126, and byte 127, the
  // last of the record, stays as the terminating zero.
  EXPECT_EQ(slice(b, 106, 21), Bytes(21, 'F'));
  EXPECT_EQ(b[127], 0);
}

TEST(Sauce, DatesAreCenturyYearMonthDay) {
  EXPECT_EQ(sauce_date(0), "19700101");
  EXPECT_EQ(sauce_date(827496000), "19960322");  // 12:00 UTC
  // The leap day of a century year, which exists in 2000 because 400 divides it.
  EXPECT_EQ(sauce_date(951782400), "20000229");
}

// Two rows of 80 cells, each cell's bytes telling its place.
Bytes two_rows() {
  Bytes cells(2 * 80 * 2);
  // As 7 is odd, the values repeat only after 256 bytes, so cells written at a shifted place do
  // not compare equal. The second row starts 160 bytes on, at 160 * 7 mod 256 = 96, and so differs
  // from the first.
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::uint8_t>(i * 7);
  return cells;
}

const SauceCredits kCredits = {"a title", "an author", "ZeL", "19960322"};

TEST(BinaryText, IsTheCellsThenEofAndSauceForA9DotVgaScreen) {
  const Bytes cells = two_rows();
  const Bytes file = binary_text_file(cells, 80, kCredits);
  // Fatal, because the slices below would reach past the end of a shorter file.
  ASSERT_EQ(file.size(), cells.size() + 1 + kSauceSize);
  EXPECT_EQ(slice(file, 0, cells.size()), cells);
  const Bytes s = sauce_of(file);
  EXPECT_EQ(slice(s, 7, 7), bytes_of("a title"));
  EXPECT_EQ(le(s, 90, 4), cells.size()) << "FileSize: the picture without EOF and record";
  EXPECT_EQ(s[94], 5) << "BinaryText";
  EXPECT_EQ(s[95], 40) << "FileType: the width halved";
  EXPECT_EQ(le(s, 96, 2), 80u) << "TInfo1: the width again, where ansilove -S reads it";
  EXPECT_EQ(le(s, 98, 2), 0u);
  // The flag byte packs three fields: bit 0, bits 1-2 and bits 3-4. The values wanted here, 0, 2
  // and 1, make 2 << 1 | 1 << 3 = 0x0C.
  EXPECT_EQ(s[105] & 0x01, 0) << "blink, not iCE colours";
  EXPECT_EQ(s[105] >> 1 & 3, 2) << "9-dot letter spacing";
  EXPECT_EQ(s[105] >> 3 & 3, 1) << "legacy aspect: tall pixels on a 4:3 screen";
  EXPECT_EQ(slice(s, 106, 22), padded("IBM VGA", 22, 0));
}

TEST(XBin, HoldsThePaletteOfTheMomentTheRomFontAndTheCells) {
  Services services;
  services.power_on("test");
  Machine& machine = services.machine;
  // Half way through a fade: every entry at half its level.
  for (auto& entry : machine.vga.dac.entries)
    for (std::uint8_t& v : entry) v = static_cast<std::uint8_t>(v / 2);
  // Set after the halving, so it keeps these exact levels. Three different values also show a
  // swapped red, green or blue.
  machine.vga.dac.entries[0x14] = {1, 2, 3};  // colour 6 goes through DAC entry 14h
  const TextPalette palette = text_palette(machine.vga);
  EXPECT_EQ(palette[6], (std::array<std::uint8_t, 3>{1, 2, 3}));
  // White is 63 in the DAC's 6-bit levels, and 63 / 2 gives 31: the palette keeps that scale
  // instead of stretching it to 8 bits.
  EXPECT_EQ(palette[15], (std::array<std::uint8_t, 3>{31, 31, 31}));

  const Bytes cells = two_rows();
  const Bytes file = xbin_file(cells, 80, palette, kCredits);
  // Header 11, palette 16 * 3 = 48, font 256 * 16 = 4096, cells 320, the EOF byte and the record.
  // The font therefore starts at 11 + 48 = 59 and the cells at 59 + 4096.
  ASSERT_EQ(file.size(), 11u + 48 + 4096 + cells.size() + 1 + kSauceSize);
  // This 0x1A belongs to the file's signature; the EOF byte that sauce_of checks is another one,
  // after the cells.
  EXPECT_EQ(slice(file, 0, 5), bytes_of("XBIN\x1a"));
  EXPECT_EQ(le(file, 5, 2), 80u) << "width";
  EXPECT_EQ(le(file, 7, 2), 2u) << "height";
  EXPECT_EQ(file[9], 16) << "font height";
  EXPECT_EQ(file[10], 0x03) << "palette and font; not compressed, blink, 256 characters";
  for (std::size_t c = 0; c < 16; ++c)
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(file[11 + 3 * c + k], palette[c][k]) << "colour " << c;
  EXPECT_EQ(slice(file, 59, 4096), Bytes(kRomFont8x16.begin(), kRomFont8x16.end()));
  EXPECT_EQ(slice(file, 59 + 4096, cells.size()), cells);
  const Bytes s = sauce_of(file);
  EXPECT_EQ(le(s, 90, 4), 11u + 48 + 4096 + cells.size());
  EXPECT_EQ(s[94], 6) << "XBin";
  EXPECT_EQ(s[95], 0);
  EXPECT_EQ(le(s, 96, 2), 80u) << "TInfo1: the width";
  EXPECT_EQ(le(s, 98, 2), 2u) << "TInfo2: the lines";
  EXPECT_EQ(s[105], 0);
  // The font travels in the file itself, so the record names none.
  EXPECT_EQ(slice(s, 106, 22), Bytes(22, 0));
}

class ArtShotTest : public test::TempDirTest {
 protected:
  // Pins the day that goes into the credits to the instant tested in DatesAreCenturyYearMonthDay,
  // so the shots do not depend on the clock.
  void SetUp() override {
    TempDirTest::SetUp();
    ::setenv("SOURCE_DATE_EPOCH", "827496000", 1);
  }
  // The variable belongs to the whole process and would otherwise reach the tests that run after
  // this one.
  void TearDown() override {
    ::unsetenv("SOURCE_DATE_EPOCH");
    TempDirTest::TearDown();
  }
  Bytes read(const std::string& name) {
    const std::string s = test::read_file(path(name));
    return Bytes(s.begin(), s.end());
  }
};

TEST_F(ArtShotTest, TextShotsCarryTheVisiblePageAndTheRunsCredits) {
  Services services;
  services.power_on("test");
  Machine& machine = services.machine;
  // In microseconds. The title below says 1234 ms, so the part below a millisecond is dropped, not
  // rounded up to 1235.
  machine.wait_until(1'234'567);
  std::string error;
  ASSERT_TRUE(write_shot(path("s.bin"), machine, {"wave", "1.0"}, error)) << error;
  ASSERT_TRUE(write_shot(path("s.xb"), machine, {"wave", "1.0"}, error)) << error;
  const Bytes bin = read("s.bin"), xb = read("s.xb");
  // 80 * 25 cells of two bytes are 4000. The comparison with the live screen holds because the
  // test does not let the machine run on after the shots.
  EXPECT_EQ(slice(bin, 0, 4000), cells_shot(machine.vga));
  EXPECT_EQ(slice(xb, 59 + 4096, 4000), cells_shot(machine.vga));
  for (const Bytes& file : {bin, xb}) {
    const Bytes s = sauce_of(file);
    EXPECT_EQ(slice(s, 7, 35), padded("wave at 1234 ms", 35));
    EXPECT_EQ(slice(s, 42, 20), padded("wave 1.0", 20));
    EXPECT_EQ(slice(s, 62, 20), padded("ZeL", 20));
    EXPECT_EQ(slice(s, 82, 8), bytes_of("19960322")) << "SOURCE_DATE_EPOCH's day";
  }
}

TEST_F(ArtShotTest, TextPageShotsAreRefusedInThe256ColourMode) {
  Services services;
  services.power_on("test");
  Machine& machine = services.machine;
  int10_set_mode(services, 0x13);
  // Each form that holds the text page; the old page is still in memory.
  for (const char* name : {"g.txt", "g.cells", "g.bin", "g.xb"}) {
    // New for each name, so a message left from the earlier pass cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(write_shot(path(name), machine, {"wave", "1.0"}, error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_NE(error.find("256-colour mode"), std::string::npos) << error;
    // The refusal has to come before the file is created: not even an empty one may remain.
    EXPECT_FALSE(std::filesystem::exists(path(name)));
  }
}

}  // namespace
}  // namespace pc::host
