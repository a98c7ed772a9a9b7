// The mode table and the Mode X set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "platform/pc.h"
#include "wave/modex.h"

namespace wave {
namespace {

// The 19 lists as the mode table gives them: number, list, width, height
// word, misc byte (0: not written), count, the CRTC writes in order.
struct ListRow {
  int mode;
  const std::uint8_t* list;
  int width, height, misc, count;
  // Each write is two hex digits, '=' and two more, parted by spaces; the test cuts at fixed
  // positions, so a shortened 9=41 would be misread.
  const char* writes;
};
// clang-format off
const ListRow kTable[] = {
    {0, X320Y200, 320, 200, 0x00, 2, "14=00 17=E3"},
    {1, X320Y240, 320, 240, 0xE3, 10, "06=0D 07=3E 09=41 10=EA 11=AC 12=DF 14=00 15=E7 16=06 17=E3"},
    {2, X360Y200, 360, 200, 0xE7, 8, "00=6B 01=59 02=5A 03=8E 04=5E 05=8A 14=00 17=E3"},
    {3, X360Y240, 360, 240, 0xE7, 16, "00=6B 01=59 02=5A 03=8E 04=5E 05=8A 06=0D 07=3E 09=41 10=EA 11=AC 12=DF 14=00 15=E7 16=06 17=E3"},
    {4, X376Y282, 376, 564, 0xE7, 18, "00=6E 01=5D 02=5E 03=91 04=62 05=8F 06=62 07=F0 09=61 0F=31 10=37 11=89 12=33 13=2F 14=00 15=3C 16=5C 17=E3"},
    {5, X320Y400, 320, 400, 0x00, 3, "09=40 14=00 17=E3"},
    {6, X320Y480, 320, 480, 0xE3, 10, "06=0D 07=3E 09=40 10=EA 11=AC 12=DF 14=00 15=E7 16=06 17=E3"},
    {7, X360Y400, 360, 400, 0xE7, 9, "00=6B 01=59 02=5A 03=8E 04=5E 05=8A 09=40 14=00 17=E3"},
    {8, X360Y480, 360, 480, 0xE7, 17, "00=6B 01=59 02=5A 03=8E 04=5E 05=8A 06=0D 07=3E 09=40 10=EA 11=AC 12=DF 13=2D 14=00 15=E7 16=06 17=E3"},
    {9, X360Y360, 360, 360, 0xE7, 15, "00=6B 01=59 02=5A 03=8E 04=5E 05=8A 09=40 10=88 11=85 12=67 13=2D 14=00 15=6D 16=BA 17=E3"},
    {10, X376Y308, 376, 308, 0xE7, 18, "00=6E 01=5D 02=5E 03=91 04=62 05=8F 06=62 07=0F 09=40 0F=31 10=37 11=89 12=33 13=2F 14=00 15=3C 16=5C 17=E3"},
    {11, X376Y564, 376, 564, 0xE7, 18, "00=6E 01=5D 02=5E 03=91 04=62 05=8F 06=62 07=F0 09=60 0F=31 10=37 11=89 12=33 13=2F 14=00 15=3C 16=5C 17=E3"},
    {12, X256Y240, 256, 240, 0xE3, 16, "00=5F 01=3F 02=40 03=A0 04=4F 05=04 06=0D 07=3E 09=41 10=EA 11=AC 12=DF 15=E7 16=06 14=00 17=E3"},
    {13, X256Y200, 256, 200, 0xE3, 8, "00=5F 01=3F 02=40 03=A0 04=4F 05=04 14=00 17=E3"},
    {14, X320Y200s, 320, 200, 0xE3, 2, "14=00 17=E3"},
    {15, X256Y154, 256, 308, 0xE3, 18, "00=5F 01=3F 02=40 03=A0 04=4F 05=04 06=62 07=0F 09=41 0F=31 10=37 11=89 12=33 13=2F 14=00 15=3C 16=5C 17=E3"},
    {16, X256Y282, 256, 564, 0xE3, 18, "00=5F 01=3F 02=40 03=A0 04=4F 05=04 06=62 07=F0 09=61 0F=31 10=37 11=89 12=33 13=2F 14=00 15=3C 16=5C 17=E3"},
    {17, X256Y70, 256, 240, 0xE3, 16, "00=5F 01=3F 02=40 03=A0 04=4F 05=04 06=0D 07=3E 09=47 10=EA 11=AC 12=DF 15=E7 16=06 14=00 17=E3"},
    {18, X320Y80, 320, 80, 0x00, 3, "09=04 14=00 17=E3"},
};
// clang-format on

TEST(ModeTable, HoldsEveryListByteForByteInItsOrder) {
  for (const ListRow& row : kTable) {
    SCOPED_TRACE("mode " + std::to_string(row.mode));
    ASSERT_EQ(ModeTable[row.mode], row.list);
    const std::uint8_t* list = row.list;
    EXPECT_EQ(list[0], row.misc);
    // The count must match before the loop, since the loop reads as many pairs as the expected
    // string holds, and a shorter list would be read past its end.
    ASSERT_EQ(list[1], row.count);
    std::istringstream writes(row.writes);
    std::string write;
    int i = 0;
    while (writes >> write) {
      const int index = std::stoi(write.substr(0, 2), nullptr, 16);
      const int value = std::stoi(write.substr(3, 2), nullptr, 16);
      EXPECT_EQ(list[2 + 2 * i], index) << "write " << i;
      EXPECT_EQ(list[3 + 2 * i], value) << "write " << i;
      ++i;
    }
    EXPECT_EQ(i, row.count);
    // Two little-endian words follow the last pair. Mode 0 has 2 writes, so end is 6 and the width
    // 320 is stored as 40h, 01h in bytes 6 and 7.
    const int end = 2 + 2 * row.count;
    EXPECT_EQ(list[end] | list[end + 1] << 8, row.width);
    EXPECT_EQ(list[end + 2] | list[end + 3] << 8, row.height);
  }
}

// Gives each test its own powered-on PC. scope_ is declared after services_, so it is built on a
// finished object and destroyed before it; swapping the two would break that order.
class SetXMode : public ::testing::Test {
 protected:
  SetXMode() : scope_(services_) { services_.power_on("wave"); }
  std::uint8_t crtc(int index) const { return m.vga.crtc.regs[index]; }
  pc::Services services_;
  pc::Machine& m = services_.machine;

 private:
  pc::ServicesScope scope_;
};

TEST_F(SetXMode, ModeZeroGivesThe320x200PagesWithAllMemoryClear) {
  // A non-zero fill in every plane, so that the zeros checked below must come from the set-up.
  for (auto& plane : m.vga.planes) plane.fill(0x5A);
  EXPECT_EQ(Set_X_Mode(0, 320), 0);
  EXPECT_EQ(ModeXWidth, 320);
  EXPECT_EQ(ModeXHeight, 200);
  EXPECT_EQ(Scrw, 320);
  // Four planes share one address, so a line of 320 pixels takes 320 / 4 = 80 bytes. The offset
  // register counts in pairs of these, hence 40, or 28h.
  EXPECT_EQ(ModeXLogWidth, 80);
  EXPECT_EQ(Mode, 0);
  EXPECT_EQ(crtc(0x13), 0x28);
  EXPECT_EQ(crtc(0x14), 0x00);
  EXPECT_EQ(crtc(0x17), 0xE3);
  EXPECT_EQ(m.vga.sequencer.regs[2], 0x0F);
  EXPECT_EQ(m.vga.sequencer.regs[4], 0x06);
  EXPECT_EQ(m.vga.sequencer.regs[0], 0x03);
  for (const auto& plane : m.vga.planes)
    for (std::uint8_t b : plane) ASSERT_EQ(b, 0);
  // Registers 00h-07h stay writable after a list without 11h.
  m.vga.out(0x3D4, 0x01);
  m.vga.out(0x3D5, 0x12);
  EXPECT_EQ(crtc(0x01), 0x12);
}

TEST_F(SetXMode, MiscOutputIsWrittenOnlyWhenTheListHasAValue) {
  pc::int10_set_mode(0x13);
  const std::uint8_t bios_misc = m.vga.misc_output;
  EXPECT_EQ(Set_X_Mode(18, 320), 0);
  EXPECT_EQ(m.vga.misc_output, bios_misc) << "mode 18 keeps what BIOS mode 13h set";
  EXPECT_EQ(crtc(0x09), 0x04);
  // Mode 14 has the same two CRTC writes as mode 0 and differs in its misc byte E3h, so the value
  // seen next tests that byte.
  EXPECT_EQ(Set_X_Mode(14, 320), 0);
  EXPECT_EQ(m.vga.misc_output, 0xE3);
  EXPECT_EQ(crtc(0x14), 0x00);
  EXPECT_EQ(crtc(0x17), 0xE3);
}

TEST_F(SetXMode, OffsetComesFromTheLogicalWidthNotTheList) {
  EXPECT_EQ(Set_X_Mode(15, 256), 0);
  // The list of mode 15 writes 2Fh to register 13h; finding 256 / 8 = 32 = 20h shows that the
  // width argument wins over it.
  EXPECT_EQ(crtc(0x13), 0x20);
  EXPECT_EQ(ModeXLogWidth, 64);
  EXPECT_EQ(ModeXWidth, 256);
  EXPECT_EQ(ModeXHeight, 308);
  EXPECT_EQ(Set_X_Mode(2, 360), 0);
  EXPECT_EQ(ModeXLogWidth, 90);
  // 360 / 8 = 45 = 2Dh; the list of mode 2 has no write to 13h at all.
  EXPECT_EQ(crtc(0x13), 0x2D);
  EXPECT_EQ(m.vga.misc_output, 0xE7);
  EXPECT_EQ(crtc(0x00), 0x6B);
  EXPECT_EQ(crtc(0x05), 0x8A);
}

TEST_F(SetXMode, AListThatWrites11hWithBit7ProtectsRegisters0To7Again) {
  EXPECT_EQ(Set_X_Mode(1, 320), 0);
  EXPECT_EQ(crtc(0x11), 0xAC);
  EXPECT_EQ(crtc(0x06), 0x0D);  // written before 11h
  EXPECT_EQ(crtc(0x07), 0x3E);
  m.vga.out(0x3D4, 0x06);
  m.vga.out(0x3D5, 0x99);
  // The port write of 99h must leave the value from the list, because ACh in 11h has bit 7 set.
  EXPECT_EQ(crtc(0x06), 0x0D);
  // The next set-up lifts the protection before its list.
  EXPECT_EQ(Set_X_Mode(2, 360), 0);
  EXPECT_EQ(crtc(0x00), 0x6B);
}

TEST_F(SetXMode, AModeNumberOutside0To18ChangesNothing) {
  EXPECT_EQ(Set_X_Mode(0, 320), 0);
  // A marked byte in display memory: a refused call must not run the clear.
  m.vga.planes[1][1234] = 77;
  const pc::Vga before = m.vga;
  // 19 is the first number past the table, -1 the first below it, and -32768 the lowest an int16_t
  // holds, so a check of the upper bound alone would let two of these through.
  for (const std::int16_t mode : {19, 100, -1, -32768}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(Set_X_Mode(mode, 256), 0xFFFF);
    EXPECT_EQ(Mode, 0);
    // The call passes 256, so 320 shows that a refused call does not store its width.
    EXPECT_EQ(Scrw, 320);
    EXPECT_EQ(ModeXLogWidth, 80);
    EXPECT_EQ(m.vga.planes, before.planes);
    EXPECT_EQ(m.vga.crtc.regs, before.crtc.regs);
    EXPECT_EQ(m.vga.sequencer.regs, before.sequencer.regs);
    EXPECT_EQ(m.vga.misc_output, before.misc_output);
  }
}

}  // namespace
}  // namespace wave
