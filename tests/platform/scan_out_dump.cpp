// scan_out_dump: writes scan-outs as PPM files for a look by eye.
//   text.ppm      the power-on screen, all 256 glyphs in every colour, blink
//                 and box drawing
//   graphics.ppm  the default 256-colour palette in mode 13h, as 16x16 squares
// Usage: scan_out_dump DIR
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/pc.h"

namespace {

// Draws two test screens on an emulated PC, scans each out into a picture and writes it as a
// binary PPM. The text screen is built partly by storing cells directly in text memory and partly
// through the console calls, which need the services scope and power-on first. The same machine
// then switches to mode 13h for the palette, so the text picture has to be scanned out before
// that.
bool write_ppm(const std::string& path, const pc::Picture& p) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
  for (const std::uint32_t px : p.pixels) {
    // Pixels hold red in bits 16-23, green in 8-15 and blue in 0-7: AA5500h is written as AA, 55,
    // 00.
    const unsigned char rgb[3] = {static_cast<unsigned char>(px >> 16),
                                  static_cast<unsigned char>(px >> 8),
                                  static_cast<unsigned char>(px)};
    std::fwrite(rgb, 1, 3, f);
  }
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_out_dump DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  pc::Services services;
  pc::ServicesScope scope(services);
  services.power_on("scan_out_dump");
  pc::Machine& m = services.machine;
  pc::ConsoleInit();
  pc::MoveCursor(1, 3);
  pc::PutText("All 256 codes (00h-FFh), 32 a row, in colours 1-15 on black:");
  for (int code = 0; code < 256; ++code) {
    // Every second column stays blank to keep the glyphs apart; code 255 lands on row 12, column
    // 64.
    const int row = 5 + code / 32, col = 2 + 2 * (code % 32);
    m.vga.text[2 * (row * 80 + col)] = static_cast<std::uint8_t>(code);
    m.vga.text[2 * (row * 80 + col) + 1] = static_cast<std::uint8_t>(1 + code % 15);
  }
  pc::MoveCursor(1, 15);
  // Eight labels of 12 characters make 96, so the last 16 wrap onto row 16. The text colour runs
  // from 15 down to 8 and never equals the background.
  for (int k = 0; k < 8; ++k) {
    pc::SetTextBackground(static_cast<std::uint8_t>(k));
    pc::SetTextColor(static_cast<std::uint8_t>(15 - k));
    pc::PutText(" Background ");
  }
  pc::SetTextBackground(0);
  pc::SetTextColor(7);
  pc::MoveCursor(1, 17);
  pc::PutText(
      "\xC9\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xBB \xDA\xC4\xC4\xC2\xC4\xC4\xBF "
      "\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB");
  pc::MoveCursor(1, 18);
  pc::PutText(
      "\xC8\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xBC \xC0\xC4\xC4\xC1\xC4\xC4\xD9 "
      "\xDC\xDC\xDF\xDF\xDD\xDE\xFE");
  pc::MoveCursor(1, 20);
  pc::SetTextColor(16 + 14);
  pc::PutText("Blinking yellow");
  pc::SetTextColor(7);
  pc::PutText(" and the cursor after this: ");

  pc::Picture picture;
  pc::scan_out(m.vga, 0, picture);
  bool ok = write_ppm(dir + "/text.ppm", picture);

  pc::int10_set_mode(0x13);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int entry = (y / 12) * 16 + x / 20;
      pc::pokeb(pc::kPlanarSegment, static_cast<std::uint16_t>(y * 320 + x),
                static_cast<std::uint8_t>(y < 192 ? entry : x * 256 / 320));
    }
  }
  // No emulated time passes here, so no refresh comes to latch the start address.
  m.vga.latch_start_address();
  pc::scan_out(m.vga, 0, picture);
  // The write stands before "&& ok" so that it is tried even after the first file failed.
  ok = write_ppm(dir + "/graphics.ppm", picture) && ok;
  if (!ok) std::fprintf(stderr, "scan_out_dump: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
