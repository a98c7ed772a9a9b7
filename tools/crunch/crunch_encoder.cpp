#include "tools/crunch/crunch_encoder.h"

namespace crunch {

namespace {

void set_attribute(std::vector<std::uint8_t>& out, std::uint8_t& current, std::uint8_t wanted) {
  if ((current & 0x0F) != (wanted & 0x0F)) out.push_back(wanted & 0x0F);
  if ((current & 0x70) != (wanted & 0x70)) {
    out.push_back(static_cast<std::uint8_t>(kBackgroundCode + ((wanted >> 4) & 7)));
  }
  current = wanted;
}

}  // namespace

std::vector<std::uint8_t> crunch_art(const ArtSource& art) {
  std::vector<std::uint8_t> out;
  std::uint8_t attr = art.start_attr;
  out.push_back(attr & 0x0F);
  out.push_back(static_cast<std::uint8_t>(kBackgroundCode + ((attr >> 4) & 7)));
  for (const Row& row : art.picture) {
    for (std::size_t i = 0; i < row.size();) {
      std::size_t j = i + 1;
      while (j < row.size() && row[j] == row[i]) ++j;
      const std::size_t run = j - i;
      set_attribute(out, attr, row[i].attr);
      const std::uint8_t ch = row[i].ch;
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
  for (int k = static_cast<int>(art.picture.size()); k < art.rows; ++k) out.push_back(kLineCode);
  return out;
}

}  // namespace crunch
