// The scroll text laid out as one long row of pixel columns, read straight
// from the font records: the picture Draw_String cuts its 320 columns from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wave {

inline const std::uint8_t* glyph_record(const std::uint8_t* font, std::uint8_t code) {
  return font + (font[3 + 2 * code] | font[4 + 2 * code] << 8);
}

struct TextColumn {
  int height = 0;
  std::array<std::uint8_t, 255> pixels{};
};

inline std::vector<TextColumn> text_columns(const std::uint8_t* font, const std::uint8_t* text) {
  std::vector<TextColumn> columns;
  for (const std::uint8_t* c = text; *c != 0; ++c) {
    const std::uint8_t* g = glyph_record(font, *c);
    for (int x = 0; x < g[1]; ++x) {
      TextColumn column;
      column.height = g[2];
      for (int y = 0; y < g[2]; ++y) column.pixels[y] = g[3 + x * g[2] + y];
      columns.push_back(column);
    }
  }
  return columns;
}

// The text's width in pixel columns: the widths of its glyphs added up.
inline std::size_t text_width(const std::uint8_t* font, const std::uint8_t* text) {
  std::size_t width = 0;
  for (const std::uint8_t* c = text; *c != 0; ++c) width += glyph_record(font, *c)[1];
  return width;
}

}  // namespace wave
