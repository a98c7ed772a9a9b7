// BIOS video services (INT 10h 00h, 01h, 02h, teletype) over the adapter, and
// the speaker as the BIOS beeps.
//
// A mode set programs every register as the VGA BIOS's parameter table for
// the mode does, clears the mode's memory and loads the mode's default DAC
// palette: the 64 EGA colours for text mode 03h, the 256-colour default set
// for mode 13h. Both palettes are generated from the rules that make them.
#include "platform/bios.h"

#include <array>

#include "platform/services.h"

namespace pc {
namespace {

struct ModeRegisters {
  std::uint8_t misc;
  std::array<std::uint8_t, 5> sequencer;
  std::array<std::uint8_t, 25> crtc;
  std::array<std::uint8_t, 9> graphics;
};

// 80x25 text, 9x16 cells, 720x400 at 28 MHz; odd/even text memory at B800h.
constexpr ModeRegisters kMode03 = {
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF}};

// 320x200, 256 colours, chain-4, lines scanned twice, doubleword addressing.
constexpr ModeRegisters kMode13 = {
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF}};

using Palette = std::array<std::uint8_t, 768>;

// The EGA's 64 colours: bits 0-2 blue, green, red at two thirds (2Ah), bits
// 3-5 the same at one third (15h).
Palette make_text_palette() {
  Palette p{};
  for (int i = 0; i < 64; ++i) {
    const auto level = [i](int high_bit, int low_bit) {
      return static_cast<std::uint8_t>(((i >> high_bit) & 1) * 0x2A + ((i >> low_bit) & 1) * 0x15);
    };
    p[3 * i] = level(2, 5);
    p[3 * i + 1] = level(1, 4);
    p[3 * i + 2] = level(0, 3);
  }
  return p;
}

// The VGA BIOS's 256 colours: 0-15 the 16 CGA colours, 16-31 a grey ramp,
// 32-247 nine rings of 24 hues (three intensities, each at three
// saturations), 248-255 black.
Palette make_graphics_palette() {
  Palette p{};
  int n = 0;
  const auto put = [&p, &n](int r, int g, int b) {
    p[3 * n] = static_cast<std::uint8_t>(r);
    p[3 * n + 1] = static_cast<std::uint8_t>(g);
    p[3 * n + 2] = static_cast<std::uint8_t>(b);
    ++n;
  };
  // CGA: intensity bit adds 15h to every component; colour 6 is brown, not
  // dark yellow (its green at 15h).
  for (int i = 0; i < 16; ++i) {
    const int bright = (i & 8) ? 0x15 : 0;
    const int r = ((i & 4) ? 0x2A : 0) + bright;
    const int g = (i == 6) ? 0x15 : ((i & 2) ? 0x2A : 0) + bright;
    const int b = ((i & 1) ? 0x2A : 0) + bright;
    put(r, g, b);
  }
  constexpr std::array<int, 16> kGreys = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                          0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (const int v : kGreys) put(v, v, v);
  // Each ring runs blue, magenta, red, yellow, green, cyan and back, four
  // steps between neighbours. A step k of 4 between lo and hi is rounded half
  // down: lo + (2 (hi - lo) k + 3) / 8.
  constexpr std::array<int, 3> kIntensity = {0x3F, 0x1C, 0x10};
  for (const int hi : kIntensity) {
    for (const int lo : {0, hi / 2, hi * 5 / 7}) {
      const auto step = [hi, lo](int k) { return lo + (2 * (hi - lo) * k + 3) / 8; };
      for (int k = 0; k < 4; ++k) put(step(k), lo, hi);  // blue -> magenta
      for (int k = 4; k > 0; --k) put(hi, lo, step(k));  // magenta -> red
      for (int k = 0; k < 4; ++k) put(hi, step(k), lo);  // red -> yellow
      for (int k = 4; k > 0; --k) put(step(k), hi, lo);  // yellow -> green
      for (int k = 0; k < 4; ++k) put(lo, hi, step(k));  // green -> cyan
      for (int k = 4; k > 0; --k) put(lo, step(k), hi);  // cyan -> blue
    }
  }
  return p;  // 248-255 stay black
}

const Palette kTextPalette = make_text_palette();
const Palette kGraphicsPalette = make_graphics_palette();

void load_dac(Vga& vga, const Palette& p) {
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) vga.dac.entries[i][c] = p[3 * i + c];
  }
  vga.dac.set_write_index(0);
  vga.dac.set_read_index(0);
}

void program(Vga& vga, const ModeRegisters& r) {
  vga.misc_output = r.misc;
  vga.sequencer.regs = r.sequencer;
  vga.sequencer.index = 0;
  vga.crtc.regs = r.crtc;
  vga.crtc.index = 0;
  vga.graphics.regs = r.graphics;
  vga.graphics.index = 0;
  vga.update_planar_access();
}

void update_hardware_cursor(Services& s) {
  const unsigned location = s.bios.cursor_cell();
  s.machine.vga.crtc.regs[0x0E] = static_cast<std::uint8_t>(location >> 8);
  s.machine.vga.crtc.regs[0x0F] = static_cast<std::uint8_t>(location);
}

// One 8-line-cell scan line as the VGA BIOS's cursor emulation puts it into
// the 16-line cell.
std::uint8_t emulated_start(std::uint8_t start) { return start == 0 ? 0 : 2 * start + 1; }
std::uint8_t emulated_end(std::uint8_t end) { return end == 7 ? 14 : 2 * end + 1; }

void scroll_up(Services& s, std::uint8_t attr) {
  auto& text = s.machine.vga.text;
  const unsigned row_bytes = 2u * s.bios.columns;
  const unsigned screen_bytes = row_bytes * s.bios.rows;
  for (unsigned i = row_bytes; i < screen_bytes; ++i) text[i - row_bytes] = text[i];
  s.machine.vga.clear_text((s.bios.rows - 1u) * s.bios.columns, s.bios.columns, attr);
}

}  // namespace

const std::uint8_t* default_text_palette() { return kTextPalette.data(); }

void bios_program_mode(Services& s, std::uint8_t mode) {
  Vga& vga = s.machine.vga;
  if (mode == 0x13) {
    program(vga, kMode13);
    for (auto& plane : vga.planes) plane.fill(0);
    load_dac(vga, kGraphicsPalette);
    s.bios.columns = 40;
  } else {  // 03h; the programs ask for no other mode
    mode = 0x03;
    program(vga, kMode03);
    vga.clear_text(0, vga.text.size() / 2, 0x07);
    load_dac(vga, kTextPalette);
    s.bios.columns = 80;
  }
  s.bios.mode = mode;
  s.bios.rows = 25;
  s.bios.cursor_row = 0;
  s.bios.cursor_col = 0;
  s.bios.cursor_type = 0x0607;
  update_hardware_cursor(s);
  // A mode set takes longer than a refresh (the font load alone): the display
  // has latched the new start address by the time the program goes on.
  vga.latch_start_address();
}

void int10_set_mode(Services& s, std::uint8_t mode) {
  bios_program_mode(s, mode);
  s.machine.record("mode", {{"mode", s.bios.mode}});
}

// Start bit 5 hides the cursor (CRTC 0Ah bit 5: cursor off). Otherwise a
// shape given for the 8-line cell (both lines 0-7) is scaled to the 16-line
// cell: line 0 stays the top line, line 7 becomes line 14 (the underline
// position of the 16-line cell), and other lines n become 2n + 1, so 06h-07h
// gives the normal underline 0Dh-0Eh and 00h-07h a block of lines 0-14.
// Shapes with a line past 7 are taken as lines of the 16-line cell.
void int10_set_cursor_shape(Services& svc, std::uint8_t start, std::uint8_t end) {
  svc.bios.cursor_type = static_cast<std::uint16_t>(start << 8 | end);
  auto& regs = svc.machine.vga.crtc.regs;
  if (start & 0x20) {
    regs[0x0A] = static_cast<std::uint8_t>((regs[0x0A] & 0xC0) | 0x20);
    return;
  }
  std::uint8_t s = start & 0x1F, e = end & 0x1F;
  if (s <= 7 && e <= 7) {
    s = emulated_start(s);
    e = emulated_end(e);
  }
  regs[0x0A] = static_cast<std::uint8_t>((regs[0x0A] & 0xC0) | s);
  regs[0x0B] = static_cast<std::uint8_t>((regs[0x0B] & 0xE0) | e);
}

void int10_set_cursor_position(Services& s, std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  if (page != 0) return;  // only page 0 is kept and shown
  s.bios.cursor_row = row;
  s.bios.cursor_col = col;
  update_hardware_cursor(s);
}

void bios_beep(Services& s) {
  speaker_on(s.machine, 0x0533);
  s.machine.delay_us(31 * 1000000 / 64);
  speaker_off(s.machine);
}

void int10_teletype(Services& s, std::uint8_t ch, std::uint8_t attr, bool write_attr) {
  BiosVideoState& b = s.bios;
  switch (ch) {
    case 7:
      bios_beep(s);
      return;
    case 8:
      if (b.cursor_col > 0) --b.cursor_col;
      break;
    case 10:
      ++b.cursor_row;
      break;
    case 13:
      b.cursor_col = 0;
      break;
    default: {
      const unsigned at = 2u * b.cursor_cell();
      s.machine.vga.text[at] = ch;
      if (write_attr) s.machine.vga.text[at + 1] = attr;
      if (++b.cursor_col >= b.columns) {
        b.cursor_col = 0;
        ++b.cursor_row;
      }
      break;
    }
  }
  if (b.cursor_row >= b.rows) {
    scroll_up(s, attr);
    b.cursor_row = static_cast<std::uint8_t>(b.rows - 1);
  }
  update_hardware_cursor(s);
}

void speaker_on(Machine& m, std::uint16_t divisor) {
  m.out(kTimerControl, 0xB6);
  m.out(kTimerChannel2, static_cast<std::uint8_t>(divisor));
  m.out(kTimerChannel2, static_cast<std::uint8_t>(divisor >> 8));
  m.out(kSpeakerControl, static_cast<std::uint8_t>(m.in(kSpeakerControl) | 0x03));
}

void speaker_off(Machine& m) {
  m.out(kSpeakerControl, static_cast<std::uint8_t>(m.in(kSpeakerControl)&0xFC));
}

}  // namespace pc
