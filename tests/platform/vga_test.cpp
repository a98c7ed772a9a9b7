// The adapter as the programs drive it: index/data pairs, planes, CRTC
// protection, the DAC and the text window; a drawing loop's PlanarView.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "platform/planar_view.h"
#include "tests/platform/platform_fixture.h"

namespace pc {
namespace {

using VgaTest = test::PoweredOn;

TEST_F(VgaTest, WordOutWritesIndexThenDataAndTheIndexStaysSelected) {
  // outpw sends the low byte to the port and the high byte to the next one: 0702h puts 02h into
  // 3C4h and 07h into 3C5h.
  outpw(0x3C4, 0x0702);  // Map Mask = 07h
  EXPECT_EQ(m.vga.sequencer.index, 0x02);
  EXPECT_EQ(m.vga.sequencer.map_mask(), 0x07);
  outp(0x3C5, 0x0C);  // the index is still 02h
  EXPECT_EQ(m.vga.sequencer.map_mask(), 0x0C);

  outpw(0x3CE, 0x0204);
  EXPECT_EQ(m.vga.graphics.read_map_select(), 2);

  // Index 0Ch takes the high byte of the start address and 0Dh the low byte: 3Eh and 80h join to
  // 3E80h.
  outpw(0x3D4, 0x3E0C);
  outpw(0x3D4, 0x800D);
  EXPECT_EQ(m.vga.crtc.start_address(), 0x3E80);
  // A byte written to 3D4h alone selects the register without touching its data, so the value
  // stored above can be read back.
  outp(0x3D4, 0x0C);
  EXPECT_EQ(inp(0x3D5), 0x3E);
  EXPECT_EQ(inp(0x3D5), 0x3E);  // reads leave the index alone too
}

class UnchainedTest : public test::PoweredOn {
 protected:
  UnchainedTest() {
    int10_set_mode(0x13);
    // This must follow the mode set, which turns chain-4 on again. With it off, the Map Mask alone
    // picks the planes that a write reaches.
    outpw(0x3C4, 0x0604);  // Memory Mode 06h: chain-4 off
  }
};

TEST_F(UnchainedTest, MapMaskCountsBitsZeroToThreeOnly) {
  // Each mask sets the same bit in both halves: 22h is bit 1 and bit 5. Plane 1 must change, and
  // bit 5 must have no effect.
  const struct {
    std::uint8_t mask;
    int plane;
  } cases[] = {{0x11, 0}, {0x22, 1}, {0x44, 2}, {0x88, 3}};
  for (const auto& c : cases) {
    // All four planes are cleared first, so a 5Ah left by the case before can't be taken for a
    // write of this one.
    outpw(0x3C4, 0x0F02);
    pokeb(kPlanarSegment, 100, 0);
    outpw(0x3C4, static_cast<std::uint16_t>(c.mask << 8 | 0x02));
    pokeb(kPlanarSegment, 100, 0x5A);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(m.vga.planes[p][100], p == c.plane ? 0x5A : 0)
          << "mask " << int{c.mask} << " plane " << p;
    }
  }
}

TEST_F(UnchainedTest, WritesReachMaskedPlanesAndReadsComeFromReadMapSelect) {
  for (int p = 0; p < 4; ++p) {
    // Each plane gets its own value at the same address, 10h to 13h, so the reads below can tell
    // which plane answered.
    outpw(0x3C4, static_cast<std::uint16_t>((1 << p) << 8 | 0x02));
    pokeb(kPlanarSegment, 0xFFFF, static_cast<std::uint8_t>(0x10 + p));
  }
  for (int p = 0; p < 4; ++p) {
    // Register 04h picks the plane for reads, independent of the Map Mask, which still selects
    // plane 3 from the loop above.
    outpw(0x3CE, static_cast<std::uint16_t>(p << 8 | 0x04));
    EXPECT_EQ(peekb(kPlanarSegment, 0xFFFF), 0x10 + p);
  }
  outpw(0x3C4, 0x0F02);
  // Two words from FFFEh give the bytes 01h, 02h, 01h, 02h. The first word fills FFFEh and FFFFh,
  // the second lands at 0000h and 0001h.
  rep_stosw(kPlanarSegment, 0xFFFE, 0x0201, 2);  // wraps to offset 0
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(m.vga.planes[p][0xFFFE], 0x01);
    EXPECT_EQ(m.vga.planes[p][0xFFFF], 0x02);
    EXPECT_EQ(m.vga.planes[p][0x0000], 0x01);
    EXPECT_EQ(m.vga.planes[p][0x0001], 0x02);
  }
}

// The same loads and stores, once through a PlanarView and once byte by byte,
// leave the same memory and read the same bytes, whatever the registers say:
// the view's direct plane where the state has one, the byte accesses where
// it has none (several planes or none, chain-4, a Graphics Controller that
// would change the bytes, another segment).
TEST_F(UnchainedTest, PlanarViewDoesWhatTheByteAccessesDo) {
  // Each word holds the register index in its low byte and the value in its high byte, and the
  // words go out in the order listed. A state without any keeps the registers that the fixture set
  // up.
  const struct {
    const char* state;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> outs;  // port, word
    std::uint16_t segment;
  } cases[] = {
      {"one plane, read from it", {{0x3C4, 0x0402}, {0x3CE, 0x0204}}, kPlanarSegment},
      {"one plane, read from another", {{0x3C4, 0x0102}, {0x3CE, 0x0304}}, kPlanarSegment},
      {"four planes", {{0x3C4, 0x0F02}, {0x3CE, 0x0104}}, kPlanarSegment},
      {"no plane", {{0x3C4, 0x0002}}, kPlanarSegment},
      {"chain-4", {{0x3C4, 0x0E04}, {0x3C4, 0x0F02}}, kPlanarSegment},
      {"bit mask 00h", {{0x3C4, 0x0202}, {0x3CE, 0x0008}}, kPlanarSegment},
      {"write mode 1", {{0x3C4, 0x0202}, {0x3CE, 0x4105}}, kPlanarSegment},
      {"set/reset enabled", {{0x3C4, 0x0202}, {0x3CE, 0x0F01}}, kPlanarSegment},
      {"XOR", {{0x3C4, 0x0202}, {0x3CE, 0x1803}}, kPlanarSegment},
      {"read mode 1", {{0x3C4, 0x0202}, {0x3CE, 0x4805}}, kPlanarSegment},
      {"text window", {}, kTextSegment},
      {"no memory", {}, 0x1234},
  };
  // The plane number goes into the top two bits, so planes differ wherever the offset leaves those
  // bits clear. At 4321h they hold 21h, 61h, A1h and E1h, and a read from the wrong plane shows.
  for (int p = 0; p < 4; ++p)
    for (unsigned a = 0; a < 0x10000; ++a)
      m.vga.planes[p][a] = static_cast<std::uint8_t>(p << 6 | a);
  for (unsigned a = 0; a < 0x10000; ++a) m.vga.text[a] = static_cast<std::uint8_t>(a * 3);
  const Vga start = m.vga;

  // Read, add, store back and read again, across the 16-bit wrap.
  const auto run = [](auto peek, auto poke) {
    // Both the byte before the store and the byte after it are recorded. They are equal when the
    // store doesn't reach the plane being read, so the list also shows where writes went.
    std::vector<int> read;
    for (std::uint16_t offset : {0xFFFD, 0xFFFE, 0xFFFF, 0x0000, 0x0001, 0x4321}) {
      const std::uint8_t v = peek(offset);
      // The stored byte depends on what was read and on the offset. From A1h at 4321h it is A1h +
      // 25h + 21h = E7h, so a wrong read also leaves wrong memory behind.
      poke(offset, static_cast<std::uint8_t>(v + 0x25 + offset));
      read.push_back(v);
      read.push_back(peek(offset));
    }
    return read;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    m.vga = start;
    // Assigning m.vga changes the registers without any port write, so the planar access has to be
    // brought up to date by an explicit call.
    m.vga.update_planar_access();
    for (const auto& [port, word] : c.outs) outpw(port, word);
    // Taken after the port writes and before the first access, so that both runs start from the
    // same registers and memory.
    const Vga set = m.vga;
    const std::vector<int> by_byte =
        run([&](std::uint16_t o) { return peekb(c.segment, o); },
            [&](std::uint16_t o, std::uint8_t v) { pokeb(c.segment, o, v); });
    const Vga after_bytes = m.vga;

    m.vga = set;
    m.vga.update_planar_access();
    // The view is made last, once the registers are restored and the planar access matches them.
    const PlanarView view(c.segment);
    const std::vector<int> by_view =
        run([&](std::uint16_t o) { return view.peekb(o); },
            [&](std::uint16_t o, std::uint8_t v) { view.pokeb(o, v); });
    EXPECT_EQ(by_view, by_byte);
    // The whole of memory is compared, not just the six offsets, so a stray write elsewhere fails
    // too.
    EXPECT_EQ(m.vga.planes, after_bytes.planes);
    EXPECT_EQ(m.vga.text, after_bytes.text);
  }
}

// A view holds the planes of the registers it was made under; a debug build
// stops at its first access after a change that moves them.
TEST_F(UnchainedTest, PlanarViewAfterARegisterChangeStopsADebugBuild) {
  // Map Mask 01h means plane 0. The first store is still valid; the change to 02h then moves
  // writes to plane 1 while the view holds plane 0.
  outpw(0x3C4, 0x0102);
  const PlanarView view(kPlanarSegment);
  view.pokeb(0, 1);
  outpw(0x3C4, 0x0202);
  // In a build with NDEBUG the macro just runs the statement and expects no death.
  EXPECT_DEBUG_DEATH(view.pokeb(0, 2), "current");
}

TEST_F(VgaTest, ChainedModeThirteenSpreadsBytesOverThePlanes) {
  int10_set_mode(0x13);
  // The low two bits pick the plane, 321 & 3 = 1, and the rest is the byte, 321 & ~3 = 320. It
  // isn't divided by 4, which would give 80.
  pokeb(kPlanarSegment, 321, 7);  // plane 1, byte 320
  EXPECT_EQ(m.vga.planes[1][320], 7);
  EXPECT_EQ(peekb(kPlanarSegment, 321), 7);
}

TEST_F(VgaTest, CrtcRegistersZeroToSevenAreProtectedByBitSevenOfEleven) {
  int10_set_mode(0x13);  // leaves 11h = 8Eh: protected
  const std::uint8_t total = m.vga.crtc.regs[0];
  outpw(0x3D4, 0x6B00);
  EXPECT_EQ(m.vga.crtc.regs[0], total);
  const std::uint8_t overflow = m.vga.crtc.regs[7];
  // FFh tries to set every clear bit and 00h to clear every set one. Together they show that no
  // bit gets through, whatever value the register holds.
  outpw(0x3D4, 0xFF07);
  EXPECT_EQ(m.vga.crtc.regs[7], overflow);
  outpw(0x3D4, 0x0007);
  EXPECT_EQ(m.vga.crtc.regs[7], overflow);
  outpw(0x3D4, 0x4009);  // 08h and up are not protected
  EXPECT_EQ(m.vga.crtc.regs[9], 0x40);

  outp(0x3D4, 0x11);
  // Register 11h lies above the protected range, so the lock can be opened from here. 8Eh & 7Fh =
  // 0Eh clears bit 7 and keeps the rest.
  outp(0x3D5, inp(0x3D5) & 0x7F);
  outpw(0x3D4, 0x6B00);
  EXPECT_EQ(m.vga.crtc.regs[0], 0x6B);
}

TEST_F(VgaTest, DacIndexSelectsRedAndEveryThirdAccessMovesOn) {
  outp(0x3C8, 0);
  // Neighbouring bytes differ by 7, so a slip of one colour component shows. Entry 1 green is byte
  // 4, value 28. The cast to 8 bits doesn't disturb the low 6 bits compared below.
  for (int i = 0; i < 768; ++i) outp(0x3C9, static_cast<std::uint8_t>(i * 7));
  for (int e : {0, 1, 128, 255}) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m.vga.dac.entries[e][c], (3 * e + c) * 7 & 0x3F);
  }
  // 3C7h sets the entry for reading, 3C8h the one for writing. Six reads use up entries 254 and
  // 255.
  outp(0x3C7, 254);
  std::uint8_t read[6];
  for (auto& v : read) v = inp(0x3C9);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(read[i], (3 * 254 + i) * 7 & 0x3F) << i;
  EXPECT_EQ(inp(0x3C9), 0);  // wrapped to entry 0, red

  outp(0x3C8, 9);
  outp(0x3C9, 0x41);  // only 6 bits are kept
  outp(0x3C7, 9);
  EXPECT_EQ(inp(0x3C9), 0x01);
}

TEST_F(VgaTest, TextWindowOffsetsWrapAtSixtyFourK) {
  // The low byte goes to FFFFh and the high byte wraps to 0000h instead of leaving the window.
  pokew(kTextSegment, 0xFFFF, 0x1234);
  EXPECT_EQ(m.vga.text[0xFFFF], 0x34);
  EXPECT_EQ(m.vga.text[0x0000], 0x12);
  EXPECT_EQ(peekb(kTextSegment, 0xFFFF), 0x34);
  EXPECT_EQ(peekb(0x1234, 0), 0xFF);  // no memory behind other segments
}

TEST_F(VgaTest, ModeSetClearsMemoryAndReloadsTheDefaultDac) {
  // The DAC and one plane byte are spoiled first, so the mode set has something to restore.
  for (auto& e : m.vga.dac.entries) e = {0, 0, 0};
  m.vga.planes[3][0x8000] = 9;
  int10_set_mode(0x13);
  EXPECT_EQ(m.vga.planes[3][0x8000], 0);
  // Samples from each part of the table: 16 to 31 is a grey ramp, hues follow from 32, and they
  // start again darker at 104 (peak 1Ch) and 176 (peak 10h).
  const struct {
    int entry;
    std::array<std::uint8_t, 3> rgb;
  } graphics[] = {{1, {0x00, 0x00, 0x2A}},   {6, {0x2A, 0x15, 0x00}},   {9, {0x15, 0x15, 0x3F}},
                  {15, {0x3F, 0x3F, 0x3F}},  {16, {0x00, 0x00, 0x00}},  {23, {0x18, 0x18, 0x18}},
                  {31, {0x3F, 0x3F, 0x3F}},  {32, {0x00, 0x00, 0x3F}},  {33, {0x10, 0x00, 0x3F}},
                  {34, {0x1F, 0x00, 0x3F}},  {36, {0x3F, 0x00, 0x3F}},  {40, {0x3F, 0x00, 0x00}},
                  {44, {0x3F, 0x3F, 0x00}},  {48, {0x00, 0x3F, 0x00}},  {52, {0x00, 0x3F, 0x3F}},
                  {55, {0x00, 0x10, 0x3F}},  {56, {0x1F, 0x1F, 0x3F}},  {57, {0x27, 0x1F, 0x3F}},
                  {80, {0x2D, 0x2D, 0x3F}},  {81, {0x31, 0x2D, 0x3F}},  {104, {0x00, 0x00, 0x1C}},
                  {105, {0x07, 0x00, 0x1C}}, {128, {0x0E, 0x0E, 0x1C}}, {129, {0x11, 0x0E, 0x1C}},
                  {152, {0x14, 0x14, 0x1C}}, {176, {0x00, 0x00, 0x10}}, {200, {0x08, 0x08, 0x10}},
                  {224, {0x0B, 0x0B, 0x10}}, {225, {0x0C, 0x0B, 0x10}}, {247, {0x0B, 0x0C, 0x10}},
                  {248, {0, 0, 0}},          {255, {0, 0, 0}}};
  for (const auto& g : graphics)
    EXPECT_EQ(m.vga.dac.entries[g.entry], g.rgb) << "entry " << g.entry;

  int10_set_mode(0x03);
  // In these entries bits 0 to 2 add 2Ah to blue, green and red, and bits 3 to 5 add 15h. Entry
  // 14h has bits 2 and 4: red 2Ah, green 15h.
  const struct {
    int entry;
    std::array<std::uint8_t, 3> rgb;
  } text[] = {{0x00, {0, 0, 0}},          {0x01, {0, 0, 0x2A}},       {0x07, {0x2A, 0x2A, 0x2A}},
              {0x14, {0x2A, 0x15, 0x00}}, {0x38, {0x15, 0x15, 0x15}}, {0x3C, {0x3F, 0x15, 0x15}},
              {0x3F, {0x3F, 0x3F, 0x3F}}, {0x40, {0, 0, 0}},          {0xFF, {0, 0, 0}}};
  for (const auto& t : text) EXPECT_EQ(m.vga.dac.entries[t.entry], t.rgb) << "entry " << t.entry;
  // The last of the 80 x 25 = 2000 cells: character at byte 3998, attribute at 3999.
  EXPECT_EQ(m.vga.text[3998], ' ');
  EXPECT_EQ(m.vga.text[3999], 0x07);
}

TEST_F(VgaTest, ModeSetsProgramTheRegistersTheProgramsBuildOn) {
  int10_set_mode(0x13);
  EXPECT_EQ(m.vga.misc_output, 0x63);
  EXPECT_TRUE(m.vga.sequencer.chain4());
  EXPECT_TRUE(m.vga.graphics_mode());
  // The low five bits hold the scan lines per row less one: 1 here, so each row is shown twice,
  // and 0Fh in text mode, for 16 lines.
  EXPECT_EQ(m.vga.crtc.regs[0x09], 0x41);
  // Counted in words: 28h = 40 words, a row of 80 bytes in each plane.
  EXPECT_EQ(m.vga.crtc.offset(), 0x28);
  EXPECT_EQ(m.vga.crtc.regs[0x14], 0x40);
  EXPECT_EQ(m.vga.crtc.regs[0x17], 0xA3);
  // 256-colour shifting with write mode 0 and read mode 0. With Bit Mask FFh below, bytes from the
  // CPU reach the planes unmasked.
  EXPECT_EQ(m.vga.graphics.regs[5], 0x40);
  EXPECT_EQ(m.vga.graphics.regs[8], 0xFF);

  int10_set_mode(0x03);
  EXPECT_EQ(m.vga.misc_output, 0x67);
  EXPECT_FALSE(m.vga.sequencer.chain4());
  EXPECT_FALSE(m.vga.graphics_mode());
  EXPECT_EQ(m.vga.crtc.regs[0x0A], 0x0D);
  EXPECT_EQ(m.vga.crtc.regs[0x0B], 0x0E);
  EXPECT_EQ(m.vga.crtc.regs[0x09], 0x4F);
  EXPECT_EQ(m.vga.crtc.regs[0x14], 0x1F);
}

}  // namespace
}  // namespace pc
