// UncrunchScreen: one forward pass over a crunched stream.
//
// In:  the stream, the cell offset of its first row, the number of bytes to
//      consume. Codes: 32-255 a character cell; 0-15 foreground; 16-23
//      background; 24 next line; 25 N: N + 1 spaces; 26 N C: N + 1 cells of C;
//      27 blink toggle; 28-31 ignored.
// Out: character and attribute bytes written into text memory at B800h, two
//      bytes a cell. Cells outside the 25 rows of the page are dropped, so a
//      picture taller than the screen can be drawn shifted by whole rows.
#include "infoview/uncrunch.h"

#include "platform/pc.h"

namespace infoview {

namespace {

constexpr std::int16_t kScreenCells = 2000;
constexpr std::int16_t kRowCells = 80;

std::uint8_t Attribute;
std::int16_t LineStart;
std::int16_t WritePos;

// Offsets are 16-bit: they wrap as the machine's registers do.
std::int16_t Add16(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b));
}

void PutCell(std::uint8_t ch) {
  if (WritePos >= 0 && WritePos < kScreenCells) {
    const auto offset = static_cast<std::uint16_t>(WritePos * 2);
    pc::pokeb(pc::kTextSegment, offset, ch);
    pc::pokeb(pc::kTextSegment, static_cast<std::uint16_t>(offset + 1), Attribute);
  }
  WritePos = Add16(WritePos, 1);
}

void PutRun(std::uint8_t count, std::uint8_t ch) {
  for (int i = 0; i <= count; ++i) PutCell(ch);
}

}  // namespace

void InitUncrunch() {
  Attribute = 0;
  LineStart = 0;
  WritePos = 0;
}

void UncrunchScreen(const std::uint8_t* source, std::int16_t destination, std::uint16_t length) {
  Attribute = 0;
  LineStart = destination;
  WritePos = destination;
  std::uint16_t left = length;
  while (left > 0) {
    const std::uint8_t code = *source++;
    --left;
    if (code >= 32) {
      PutCell(code);
    } else if (code <= 15) {
      Attribute = static_cast<std::uint8_t>((Attribute & 0xF0) | code);
    } else if (code <= 23) {
      Attribute = static_cast<std::uint8_t>((Attribute & 0x8F) | ((code - 16) << 4));
    } else if (code == 24) {
      LineStart = Add16(LineStart, kRowCells);
      WritePos = LineStart;
    } else if (code == 25) {
      if (left < 1) return;  // count cut off by the end of the stream
      const std::uint8_t count = *source++;
      --left;
      PutRun(count, ' ');
    } else if (code == 26) {
      if (left < 2) return;  // count or character cut off
      const std::uint8_t count = *source++;
      const std::uint8_t ch = *source++;
      left = static_cast<std::uint16_t>(left - 2);
      PutRun(count, ch);
    } else if (code == 27) {
      Attribute ^= 0x80;
    }
    // 28-31: consumed, nothing changes.
  }
}

}  // namespace infoview
