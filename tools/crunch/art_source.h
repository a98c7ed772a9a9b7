// An editable text picture: its header, and its rows of cells (character and
// attribute) as the source file lists them.
//
// In:  the text of an .art file (UTF-8). Header lines name the picture, its
//      crunched size, the attribute its stream sets first, the number of line
//      codes, colour keys, and its credits (title, author, group, date) for
//      the SAUCE records of the exports; after "picture", each row is a text line
//      "|cells|" optionally followed by a colour line ":keys" (see
//      infoview/art/README.md).
// Out: an ArtSource, or a message naming the line that is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crunch {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0;
  bool operator==(const Cell&) const = default;
};

using Row = std::vector<Cell>;

struct ArtSource {
  std::string name;             // the array's name in the program, e.g. "TitleScreen"
  std::size_t size = 0;         // bytes the crunched stream must come to
  std::uint8_t start_attr = 0;  // attribute set by the stream's two leading codes
  int rows = 0;                 // line codes in the stream
  std::vector<Row> picture;     // the rows that the source lists, from row 1
  // Who made the picture and when, in code page 437 as SAUCE holds them.
  std::string title;   // at most kTitleLength characters
  std::string author;  // at most kAuthorLength
  std::string group;   // at most kGroupLength
  std::string date;    // CCYYMMDD
};

inline constexpr int kRowCells = 80;
inline constexpr std::size_t kTitleLength = 35, kAuthorLength = 20, kGroupLength = 20;

// Code page 437 code of a glyph the pictures may use: printable ASCII, the
// shades B0h-B2h, the blocks DBh-DFh and the small square FEh. -1 if none.
int glyph_code(char32_t c);
// Decodes the UTF-8 sequence at text[i] into `out` and moves i past it; false
// on a malformed one.
bool next_utf8(std::string_view text, std::size_t& i, char32_t& out);

bool parse_art(std::string_view text, ArtSource& out, std::string& error);
bool read_art_file(const std::string& path, ArtSource& out, std::string& error);

}  // namespace crunch
