// The terminal's own pixels: sixel images read back as a terminal draws
// them, kitty images unpacked, and what a terminal ends up showing after a
// run of frames, each sent only where it changed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/host/terminal/kitty_encoder.h"
#include "platform/host/terminal/pixel_painter.h"
#include "platform/host/terminal/sixel_encoder.h"
#include "tests/host/terminal/sixel_reader.h"

namespace pc::host {
namespace {

using test::read_sixel;
using test::through_percent;

// Runs random pictures through the sixel and kitty encoders and the painter, reads the output back
// and compares it with the source pixel by pixel. Sixels go through read_sixel, kitty images
// through kitty_parts, from_base64 and zlib. SixelScreen keeps its pixels from frame to frame, so
// a painter that sends just the changes can be checked on the whole picture. source_of and
// through_percent give the expected pixel and its colour after sixel's percentages. Fixed seeds
// make the pictures the same on each run.
Picture random_picture(int w, int h, int colours, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> palette(static_cast<std::size_t>(colours));
  for (std::uint32_t& c : palette) c = rng() & 0xFFFFFF;
  Picture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h))};
  for (std::uint32_t& px : p.pixels) px = palette[rng() % palette.size()];
  return p;
}

// The nearest source pixel, rounded down. The row is divided out before it is multiplied by the
// width, or the index would land between rows. For a 7x5 picture shown at 23x17, pixel (22, 16)
// gives row 16 * 5 / 17 = 4 and column 22 * 7 / 23 = 6, so index 34, the last of 35.
std::uint32_t source_of(const Picture& p, int out_w, int out_h, int x, int y) {
  return p.pixels[static_cast<std::size_t>(1L * y * p.height / out_h * p.width +
                                           1L * x * p.width / out_w)];
}

// part is in pixels of the scaled output, not of the picture. On cells of 6x13, {12, 26, 60, 39}
// starts at column 2, row 2 and covers 10 by 3 cells.
struct SixelCase {
  const char* what;
  int pic_w, pic_h, colours, out_w, out_h;
  Rect part;
};

TEST(SixelEncoder, EveryShownPixelIsItsPicturesPixelAtAnyScaleAndInAnyPart) {
  const SixelCase cases[] = {
      {"odd scale", 7, 5, 12, 23, 17, {0, 0, 23, 17}},
      {"the 256-colour picture in xterm", 320, 200, 256, 537, 403, {0, 0, 537, 403}},
      {"a part of it, on cells of 6x13", 320, 200, 256, 537, 403, {12, 26, 60, 39}},
      {"the text picture, made smaller", 720, 400, 16, 200, 150, {0, 0, 200, 150}},
      {"one row", 320, 200, 2, 640, 1, {0, 0, 640, 1}},
  };
  // One encoder serves all the cases, so anything it keeps from a picture of another size must not
  // show in the next.
  SixelEncoder encoder;
  for (const SixelCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture pic = random_picture(c.pic_w, c.pic_h, c.colours, 5);
    std::string out;
    // No case has more than 256 colours, so with 256 registers each colour has to come out exact,
    // apart from the percentages.
    encoder.encode(pic, c.out_w, c.out_h, c.part, 256, out);
    const test::SixelImage img = read_sixel(out);
    ASSERT_TRUE(img.ok) << img.error;
    ASSERT_EQ(img.width, c.part.w);
    ASSERT_EQ(img.height, c.part.h);
    EXPECT_LE(img.registers_used, c.colours);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        ASSERT_TRUE(img.painted_at(x, y)) << x << "," << y;
        ASSERT_EQ(img.at(x, y),
                  through_percent(source_of(pic, c.out_w, c.out_h, c.part.x + x, c.part.y + y)))
            << x << "," << y;
      }
  }
}

TEST(SixelEncoder, ColoursBeyondTheRegistersLoseLowBitsUntilTheyFit) {
  const Picture pic = random_picture(64, 48, 3000, 9);
  for (const int registers : {256, 16}) {
    SCOPED_TRACE(registers);
    std::string out;
    SixelEncoder().encode(pic, 64, 48, Rect{0, 0, 64, 48}, registers, out);
    const test::SixelImage img = read_sixel(out);
    ASSERT_TRUE(img.ok) << img.error;
    EXPECT_LE(img.registers_used, registers);
    // Dropping one more bit from each of the three channels merges at most 8 colours into one.
    // Fewer than an eighth of the registers in use would mean that a step less had already fitted.
    EXPECT_GE(img.registers_used, registers / 8);  // no more bits dropped than need be
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        ASSERT_TRUE(img.painted_at(x, y));
        // Takes blue, green and red in turn, since the loss is bounded for each channel on its
        // own.
        for (int shift = 0; shift <= 16; shift += 8) {
          const int want =
              static_cast<int>(pic.pixels[static_cast<std::size_t>(y * 64 + x)] >> shift & 0xFF);
          const int got = static_cast<int>(img.at(x, y) >> shift & 0xFF);
          // The 2 leaves room for rounding: a step of one percent is 2.55 of 255, so a channel can
          // come back slightly higher.
          ASSERT_LE(got, want + 2);  // bits dropped, never added
          ASSERT_GE(got, want - (registers == 16 ? 192 : 64));
        }
      }
  }
}

// The base64 payloads of a run of kitty sequences, and each sequence's keys.
struct KittyParts {
  std::vector<std::string> keys;
  std::string payload;
};
// Splits each sequence at its first semicolon. ESC_Gq=2,m=0;QUJD gives the keys "q=2,m=0" and adds
// "QUJD" to the payload; without a semicolon it is all keys. The payloads are joined first and
// decoded later, as the chunks form one base64 text.
KittyParts kitty_parts(const std::string& out) {
  KittyParts parts;
  for (std::size_t at = 0; (at = out.find("\x1b_G", at)) != std::string::npos;) {
    const std::size_t end = out.find("\x1b\\", at);
    const std::string body = out.substr(at + 3, end - at - 3);
    const std::size_t semi = body.find(';');
    parts.keys.push_back(body.substr(0, semi));
    if (semi != std::string::npos) {
      // The kitty protocol allows at most 4096 bytes of payload in a sequence.
      EXPECT_LE(body.size() - semi - 1, 4096u);
      parts.payload += body.substr(semi + 1);
    }
    at = end;
  }
  return parts;
}

// Collects 6 bits a digit and gives out a byte whenever 8 or more are there. "TWE=" gives 'M'
// after W, with 4 bits left, and 'a' after E, with 2 left, which are dropped at the '='. Bits
// already given out stay in v, but the cast to a byte cuts them off.
std::vector<std::uint8_t> from_base64(const std::string& s) {
  std::vector<std::uint8_t> out;
  std::uint32_t v = 0;
  int bits = 0;
  for (const char c : s) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* d = c == '=' ? nullptr : std::strchr(digits, c);
    if (d == nullptr) break;
    v = v << 6 | static_cast<std::uint32_t>(d - digits);
    if ((bits += 6) >= 8) out.push_back(static_cast<std::uint8_t>(v >> (bits -= 8)));
  }
  return out;
}

TEST(KittyEncoder, TheImageIsThePicturesRgbDeflatedInChunksWithNoReply) {
  const Picture pic = random_picture(320, 200, 256, 3);  // a worst case: no runs to pack
  std::string out;
  KittyEncoder().encode(pic, 2, 90, 34, out);
  const KittyParts parts = kitty_parts(out);
  // More than two chunks, so that a first, a middle and a last one are all there to check.
  ASSERT_GT(parts.keys.size(), 2u);
  // Just the first chunk describes the image. m=1 says that more follows, and q=2 silences the
  // terminal, whose replies would otherwise arrive among the user's keys.
  EXPECT_EQ(parts.keys.front(), "a=T,f=24,o=z,s=320,v=200,i=2,c=90,r=34,C=1,q=2,m=1");
  for (std::size_t i = 1; i + 1 < parts.keys.size(); ++i) EXPECT_EQ(parts.keys[i], "q=2,m=1");
  EXPECT_EQ(parts.keys.back(), "q=2,m=0");
  const std::vector<std::uint8_t> deflated = from_base64(parts.payload);
  // One byte more than the 192000 expected, so data that is one byte too long shows in size.
  std::vector<std::uint8_t> rgb(320 * 200 * 3 + 1);
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &size, deflated.data(), deflated.size()), Z_OK);
  ASSERT_EQ(size, 320u * 200 * 3);
  for (std::size_t i = 0; i < pic.pixels.size(); ++i)
    ASSERT_EQ(static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]),
              pic.pixels[i])
        << i;
}

// A sixel terminal's pixels, as far as the tests need one: images drawn at
// the cursor, moved by CUP.
class SixelScreen {
 public:
  SixelScreen(int w, int h, int cell_w, int cell_h)
      : w_(w), h_(h), cell_w_(cell_w), cell_h_(cell_h), px_(static_cast<std::size_t>(w * h), 0) {}
  // Draws each image of the output at the cell its cursor move names. An empty output leaves the
  // screen as it was, which is what an unchanged frame relies on.
  void take(const std::string& out) {
    for (std::size_t at = 0; (at = out.find("\x1b[", at)) != std::string::npos;) {
      int row = 0, col = 0;
      char h = 0;
      // All three values must be read, so an escape sequence that is not a move with both row and
      // column fails here.
      ASSERT_EQ(std::sscanf(out.c_str() + at, "\x1b[%d;%d%c", &row, &col, &h), 3);
      ASSERT_EQ(h, 'H');
      const std::size_t start = out.find("\x1bP", at), end = out.find("\x1b\\", start) + 2;
      const test::SixelImage img = read_sixel(std::string_view(out).substr(start, end - start));
      ASSERT_TRUE(img.ok) << img.error;
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
          // Cursor positions count from 1: column 3 on cells 6 pixels wide starts at pixel 12.
          const int tx = (col - 1) * cell_w_ + x, ty = (row - 1) * cell_h_ + y;
          ASSERT_TRUE(tx < w_ && ty < h_) << "off the screen";
          px_[static_cast<std::size_t>(ty * w_ + tx)] = img.at(x, y);
        }
      at = end;
    }
  }
  std::uint32_t at(int x, int y) const { return px_[static_cast<std::size_t>(y * w_ + x)]; }

 private:
  int w_, h_, cell_w_, cell_h_;
  std::vector<std::uint32_t> px_;
};

TEST(PixelPainter, ASixelTerminalEndsUpShowingEveryFrameSentOnlyWhereItChanged) {
  const TermSize size{100, 32, 6, 13};
  const PixelPlacement at = place_sixels(size, 0, 0);
  PixelPainter painter(PixelTerminal{PixelProtocol::kSixels, 256, 0, 0, std::nullopt});
  // The same size in pixels: 100 * 6 by 32 * 13.
  SixelScreen screen(600, 416, 6, 13);
  // 64 colours leave room for new ones: 30 of the 40 frames are followed by 3 changed pixels, so
  // at most 64 + 90 = 154 are in use, below the 256 registers, and the colours stay exact.
  Picture pic = random_picture(320, 200, 64, 1);
  std::mt19937 rng(2);
  std::size_t whole = 0;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE(frame);
    std::string out;
    painter.paint(pic, size, out);
    if (frame == 0) whole = out.size();
    // Frames 3, 7, 11 and so on follow one after which no pixel was changed.
    if (frame > 0 && frame % 4 == 3) {
      EXPECT_EQ(out, "") << "nothing changed";
    } else if (frame > 0) {
      EXPECT_LT(out.size(), whole / 10) << "a few pixels changed, not the picture";
    }
    screen.take(out);
    // The whole picture is compared, so an earlier part that was wrongly overwritten or not sent
    // shows up too.
    for (int y = 0; y < at.px_h; ++y)
      for (int x = 0; x < at.px_w; ++x)
        ASSERT_EQ(screen.at(at.col * 6 + x, at.row * 13 + y),
                  through_percent(source_of(pic, at.px_w, at.px_h, x, y)))
            << x << "," << y;
    if (frame % 4 != 2) {  // a few pixels together somewhere, or none
      // x0 is at most 316 and y0 at most 196, so with up to 2 added both stay inside 320x200.
      const int x0 = static_cast<int>(rng() % 317), y0 = static_cast<int>(rng() % 197);
      for (int k = 0; k < 3; ++k)
        pic.pixels[static_cast<std::size_t>((y0 + k) * 320 + x0 + rng() % 3)] = rng() & 0xFFFFFF;
    }
  }
}

TEST(PixelPainter, KittyGraphicsShowEachChangeAsANewImageThenDeleteTheOld) {
  const TermSize size{80, 24, 8, 17};
  PixelPainter painter(PixelTerminal{PixelProtocol::kKitty, 256, 0, 0, std::nullopt});
  Picture pic = random_picture(320, 200, 8, 4);
  std::string first, same, second, third;
  painter.paint(pic, size, first);
  painter.paint(pic, size, same);
  pic.pixels[100] ^= 0xFF;
  painter.paint(pic, size, second);
  // Back to the first picture. It still has to be sent, since the painter compares with what was
  // shown last.
  pic.pixels[100] ^= 0xFF;
  painter.paint(pic, size, third);
  const PixelPlacement at = place_kitty(size);
  const std::string move =
      "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H\x1b_Ga=T";
  EXPECT_TRUE(first.starts_with(move)) << first.substr(0, 40);
  EXPECT_NE(first.find(",i=1,"), std::string::npos);
  EXPECT_EQ(first.find("a=d"), std::string::npos);
  EXPECT_EQ(same, "");
  EXPECT_NE(second.find(",i=2,"), std::string::npos);
  // The old image is deleted after the new one is drawn, so there is no moment without a picture.
  EXPECT_TRUE(second.ends_with("\x1b_Ga=d,d=I,i=1,q=2\x1b\\"));
  EXPECT_TRUE(third.ends_with("\x1b_Ga=d,d=I,i=2,q=2\x1b\\"));
  // Names both ids, whichever of the two is on the screen.
  EXPECT_EQ(painter.erase_sequence(), "\x1b_Ga=d,d=I,i=1,q=2\x1b\\\x1b_Ga=d,d=I,i=2,q=2\x1b\\");
}

TEST(PixelPainter, InTmuxAnImageIsPassedThroughWithAMoveToThePanesPlace) {
  const TermSize size{80, 24, 8, 17};
  PixelPainter painter(
      PixelTerminal{PixelProtocol::kKitty, 256, 0, 0, TmuxPane{"3.3a", true, 1, 40}});
  std::string out;
  painter.paint(random_picture(320, 200, 8, 4), size, out);
  // The pane lies 1 row down and 40 columns across in the outer terminal. With positions counted
  // from 1, that adds 2 to the row and 41 to the column.
  const PixelPlacement at = place_kitty(size);
  // The cursor saved, moved to the pane's cell in the terminal outside, restored.
  const std::string move =
      "\x1bPtmux;\x1b\x1b"
      "7\x1b\x1b[" +
      std::to_string(at.row + 2) + ";" + std::to_string(at.col + 41) + "H\x1b\x1b_Ga=T";
  EXPECT_TRUE(out.starts_with(move)) << out.substr(0, 40);
  // The literal is split because \x1b8 would be read as one long hex escape; the same goes for the
  // 7 above.
  EXPECT_TRUE(
      out.ends_with("\x1b\x1b"
                    "8\x1b\\"));
  // Inside, every Esc doubled: none stands alone.
  const std::string inside = out.substr(7, out.size() - 9);
  for (std::size_t i = 0; i < inside.size(); ++i)
    if (inside[i] == '\x1b') {
      // Steps over the second Esc of a pair, so an odd one out fails.
      ASSERT_EQ(inside[++i], '\x1b') << i;
    }
  std::string erase;
  append_passthrough("\x1b_Ga=d,d=I,i=1,q=2\x1b\\\x1b_Ga=d,d=I,i=2,q=2\x1b\\", erase);
  EXPECT_EQ(painter.erase_sequence(), erase);
}

// A limit of 0 means that the terminal sets none.
struct PlaceCase {
  TermSize size;
  int max_w, max_h;
};

// For 100x32 cells of 6x13 the room is 600 by 31 * 13 = 403 pixels. The height is the limit, so
// the width is 403 * 4 / 3, about 537. That takes 90 by 31 cells, with 5 columns free on either
// side.
TEST(PixelPlacement, SixelsAre4To3AsLargeAsTheCellsAllowWithTheLastRowFreeAndCentred) {
  const PlaceCase cases[] = {
      {{100, 32, 6, 13}, 0, 0},        // xterm's 6x13 font: the height limits
      {{200, 40, 6, 13}, 0, 0},        // wide: centred across
      {{80, 60, 8, 16}, 0, 0},         // tall: the width limits
      {{200, 80, 9, 18}, 1000, 1000},  // xterm's largest sixel image limits
      {{80, 24, 0, 0}, 0, 0},          // the terminal says no pixel size: 8x16 cells
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.cols) + "x" + std::to_string(c.size.rows));
    const PixelPlacement p = place_sixels(c.size, c.max_w, c.max_h);
    const int cw = c.size.cell_px_w ? c.size.cell_px_w : 8,
              ch = c.size.cell_px_h ? c.size.cell_px_h : 16;
    EXPECT_NEAR(p.px_w * 3.0 / 4.0, p.px_h, 1.0);
    EXPECT_LE(p.px_w, c.size.cols * cw);
    EXPECT_LE(p.px_h, (c.size.rows - 1) * ch);
    if (c.max_w) {
      EXPECT_LE(p.px_w, c.max_w);
      EXPECT_LE(p.px_h, c.max_h);
    }
    // As large as allowed: one side reaches its limit.
    const int room_w = c.max_w ? std::min(c.max_w, c.size.cols * cw) : c.size.cols * cw;
    const int room_h = c.max_h ? std::min(c.max_h, (c.size.rows - 1) * ch) : (c.size.rows - 1) * ch;
    // The side worked out from the other is rounded, hence the pixel of slack.
    EXPECT_TRUE(p.px_w >= room_w - 1 || p.px_h >= room_h - 1);
    // A cell that is partly covered counts as a whole one.
    EXPECT_EQ(p.cols, (p.px_w + cw - 1) / cw);
    EXPECT_EQ(p.rows, (p.px_h + ch - 1) / ch);
    // A sixel image that reaches the last row can make the terminal scroll.
    EXPECT_LE(p.row + p.rows, c.size.rows - 1);
    // Twice the offset is compared, to stay in whole numbers. With an odd number of free columns
    // the two sides differ by one.
    EXPECT_LE(std::abs(2 * p.col + p.cols - c.size.cols), 1);
  }
}

}  // namespace
}  // namespace pc::host
