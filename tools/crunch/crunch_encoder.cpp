/*
 * Packs the cells of an ArtSource into a byte stream, row by row, writing colour codes only where
 * the attribute changes and shortening runs of equal cells.
 */
#include "tools/crunch/crunch_encoder.h"

namespace crunch {

namespace {

// The codes that set an attribute's foreground and its background.
std::uint8_t foreground_code(std::uint8_t attr) { return attr & 0x0F; }
std::uint8_t background_code(std::uint8_t attr) {
  return static_cast<std::uint8_t>(kBackgroundCode + ((attr >> 4) & 7));
}

void set_attribute(std::vector<std::uint8_t>& out, std::uint8_t& current, std::uint8_t wanted) {
  if (foreground_code(current) != foreground_code(wanted)) out.push_back(foreground_code(wanted));
  if (background_code(current) != background_code(wanted)) out.push_back(background_code(wanted));
  current = wanted;
}

}  // namespace

std::vector<std::uint8_t> crunch_art(const ArtSource& art) {
  std::vector<std::uint8_t> out;
  std::uint8_t attr = art.start_attr;
  out.push_back(foreground_code(attr));
  out.push_back(background_code(attr));
  for (const Row& row : art.picture) {
    for (std::size_t i = 0; i < row.size();) {
      std::size_t j = i + 1;
      while (j < row.size() && row[j] == row[i]) ++j;
      const std::size_t run = j - i;
      set_attribute(out, attr, row[i].attr);
      const std::uint8_t ch = row[i].ch;
      // A space run costs two bytes and a character run three, so they pay from 3 and 4 cells on.
      // The count is stored less one: five spaces give the run code and 4.
      if (ch == ' ' && run >= 3) {
        out.push_back(kSpaceRunCode);
        out.push_back(static_cast<std::uint8_t>(run - 1));
      } else if (ch != ' ' && run >= 4) {
        out.push_back(kCharRunCode);
        out.push_back(static_cast<std::uint8_t>(run - 1));
        out.push_back(ch);
      } else {
        out.insert(out.end(), run, ch);
      }
      i = j;
    }
    out.push_back(kLineCode);
  }
  // Rows that the source does not list become bare line codes, so the stream still holds art.rows
  // of them.
  for (int k = static_cast<int>(art.picture.size()); k < art.rows; ++k) out.push_back(kLineCode);
  return out;
}

}  // namespace crunch
