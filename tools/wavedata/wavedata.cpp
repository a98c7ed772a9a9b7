// wavedata: turns the editable sources of wave's stored data into one C++ file.
//
// In:  wave/data/font.txt (glyph grids), scrolltext.txt (quoted pieces),
//      heart.txt (glow rule and lettering grid), zel.txt (text and colour
//      layers), endtext.txt (two lines), palette.txt (DAC entries).
// Out: a .cpp defining FONTDATA, ScrollText, TINYHEARTDATA, zel, EndText,
//      PALETTEDATA and the Sine table as the byte arrays wave/wavedata.h declares.
//
// Every source is checked as it is read; a fault names the file and line and
// ends the tool with status 1, so a broken picture never reaches the program.
//
// usage: wavedata OUT.cpp FONT TEXT HEART ZEL ENDTEXT PALETTE
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/crunch/art_source.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Carries a source fault up to main, which catches it as std::exception, prints its text and
// returns 1 before the output file is opened.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
  throw SourceError(file + ":" + std::to_string(line) + ": " + what);
}

// Blank and comment lines are kept in the result, so that index + 1 is the line number a fault
// reports.
std::vector<std::string> read_lines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SourceError(file + ": cannot open");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode can leave the CR of a CRLF ending in place, and it would break the checks on a
    // row's last character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Only the first character counts: an indented '#' or a line of spaces is not skipped.
bool is_comment_or_blank(const std::string& line) { return line.empty() || line[0] == '#'; }

// A code written in hexadecimal, 0 to `max`, or a fault naming the line.
int parse_hex(const std::string& file, int line, const std::string& word, int max) {
  // std::stoi throws when there are no digits or the number overflows. The value then stays -1 and
  // the range test below reports it.
  std::size_t used = 0;
  int value = -1;
  try {
    value = std::stoi(word, &used, 16);
  } catch (const std::exception&) {
  }
  // The used count exposes trailing characters: "1G" converts to 1 but uses one character of two.
  // An empty word passes that test, 0 against 0, and is caught by the -1.
  if (used != word.size() || value < 0 || value > max) fail(file, line, "bad code '" + word + "'");
  return value;
}

// The inside of a "|...|" row.
std::string row_body(const std::string& file, int n, const std::string& line) {
  // The size test keeps a lone '|' from counting as both marks. Here n is the zero-based index,
  // and "||" yields an empty body.
  if (line.size() < 2 || line.front() != '|' || line.back() != '|')
    fail(file, n + 1, "a row must stand between two '|' marks");
  return line.substr(1, line.size() - 2);
}

// --- FONTDATA ---------------------------------------------------------------
// Signature (3 bytes), 256 record offsets, then one record per code in code
// order: code, width, height, pixels column by column.
Bytes build_font(const std::string& file) {
  const auto lines = read_lines(file);
  std::string signature;
  struct Glyph {
    std::vector<std::string> rows;
    int line = 0;
  };
  std::map<int, Glyph> glyphs;
  // The glyph that pixel rows are added to. Adding entries to a std::map does not move the others,
  // so the pointer stays valid.
  Glyph* current = nullptr;
  for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
    const std::string& line = lines[n];
    if (is_comment_or_blank(line)) {
      // A blank or comment line closes the glyph. A pixel row after it is a fault until the next
      // glyph line.
      current = nullptr;
      continue;
    }
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "signature") {
      words >> signature;
      if (signature.size() != 3) fail(file, n + 1, "the signature must be 3 characters");
    } else if (word == "glyph") {
      std::string hex;
      words >> hex;
      const int code = parse_hex(file, n + 1, hex, 0xFF);
      if (glyphs.count(code)) fail(file, n + 1, "second glyph for code " + hex);
      current = &glyphs[code];
      current->line = n + 1;
    } else if (current != nullptr) {
      // The whole line is checked, not just its first word, so a space within or after the pixels
      // is a fault too.
      for (char c : line) {
        if (c != '.' && (c < '1' || c > '7'))
          fail(file, n + 1, std::string("bad pixel '") + c + "'");
      }
      if (!current->rows.empty() && line.size() != current->rows[0].size())
        fail(file, n + 1, "row length differs from the glyph's first row");
      current->rows.push_back(line);
    } else {
      fail(file, n + 1, "expected 'signature' or 'glyph'");
    }
  }
  if (signature.empty()) fail(file, 0, "no signature");

  // The header takes 3 + 512 = 515 bytes, so the record of code 0 starts at 0203h and its table
  // entry reads 03 02.
  Bytes out(3 + 2 * 256);
  for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(signature[i]);
  for (int code = 0; code < 256; ++code) {
    // Taken before anything is pushed, so the offset points at the record's code byte. It is
    // stored low byte first, as glyph() in the scroller reads it; code 65 has its entry at bytes
    // 133 and 134.
    const std::size_t at = out.size();
    out[3 + 2 * code] = static_cast<std::uint8_t>(at);
    out[4 + 2 * code] = static_cast<std::uint8_t>(at >> 8);
    out.push_back(static_cast<std::uint8_t>(code));
    const auto found = glyphs.find(code);
    if (found == glyphs.end()) {
      // A code without a glyph still gets a record, with width and height 0. Draw_String
      // recognises this pair and moves on to the next character.
      out.push_back(0);
      out.push_back(0);
      continue;
    }
    const auto& rows = found->second.rows;
    if (rows.empty() || rows[0].empty()) fail(file, found->second.line, "glyph has no pixels");
    // Width and height are stored in one byte each.
    if (rows.size() > 255 || rows[0].size() > 255)
      fail(file, found->second.line, "glyph too large");
    const std::size_t width = rows[0].size(), height = rows.size();
    out.push_back(static_cast<std::uint8_t>(width));
    out.push_back(static_cast<std::uint8_t>(height));
    // Columns form the outer loop because Draw_String draws one pixel column at a time and finds
    // column s at s * height.
    for (std::size_t x = 0; x < width; ++x) {
      for (std::size_t y = 0; y < height; ++y) {
        const char c = rows[y][x];
        // '.' becomes 0, which Draw_String does not plot; '1' to '7' become colours 249 to 255.
        out.push_back(c == '.' ? 0 : static_cast<std::uint8_t>(249 + (c - '1')));
      }
    }
  }
  // One check at the end covers the 16-bit offsets stored above, since they all lie below the
  // final size. FONTDATASIZE needs the same limit.
  if (out.size() > 0xFFFF) fail(file, 0, "font larger than 64 KB");
  return out;
}

// --- ScrollText -------------------------------------------------------------
// Quoted pieces joined as they stand, then a zero byte.
Bytes build_text(const std::string& file) {
  const auto lines = read_lines(file);
  Bytes out;
  for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
    const std::string& line = lines[n];
    if (is_comment_or_blank(line)) continue;
    if (line.size() < 2 || line.front() != '"' || line.back() != '"')
      fail(file, n + 1, "a piece must stand between double quotes");
    // The bounds leave out the two outer quotes. A quote inside the piece is not an allowed
    // character, so there is no way to escape one.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
      const char c = line[i];
      const bool allowed = c == ' ' || c == '(' || c == ')' || c == '-' || c == '1' || c == '6' ||
                           c == '9' || (c >= 'a' && c <= 'z');
      if (!allowed)
        fail(file, n + 1, std::string("character '") + c + "' is not one the text may use");
      out.push_back(static_cast<std::uint8_t>(c));
    }
  }
  // This must come before the terminator is added, after which the vector could no longer be
  // empty.
  if (out.empty()) fail(file, 0, "the text is empty");
  // Draw_String stops at this zero, and no piece can contain one because the allowed set excludes
  // it.
  out.push_back(0);
  return out;
}

// --- TINYHEARTDATA ----------------------------------------------------------
// The glow by rule, then the lettering grid set into it as value 1. Grid rows
// stand between '|' marks, so that one starting with '#' is no comment.
Bytes build_heart(const std::string& file) {
  const auto lines = read_lines(file);
  // The -1 places mean that no lettering line was read; a grid without one then fails the fit test
  // below.
  int size = 0, letter_row = -1, letter_col = -1;
  double cx = 0, cy = 0, radius = 0, peak = 0, slope = 0, top = 255;
  std::vector<std::string> grid;
  int grid_line = 0;
  for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
    const std::string& line = lines[n];
    if (is_comment_or_blank(line)) continue;
    // Grid rows and keys may come in any order, since nothing is drawn until the whole file has
    // been read.
    if (line[0] == '|') {
      const std::string row = row_body(file, n, line);
      if (grid.empty()) grid_line = n + 1;
      for (char c : row)
        if (c != '.' && c != '#') fail(file, n + 1, std::string("bad lettering mark '") + c + "'");
      if (!grid.empty() && row.size() != grid[0].size()) fail(file, n + 1, "ragged lettering row");
      grid.push_back(row);
      continue;
    }
    std::istringstream words(line);
    std::string key;
    words >> key;
    // Cleared when a number is missing or malformed. Words after the expected values are not
    // looked at, and a repeated key replaces the earlier value.
    bool ok = true;
    if (key == "size")
      ok = static_cast<bool>(words >> size);
    else if (key == "centre")
      ok = static_cast<bool>(words >> cx >> cy);
    else if (key == "radius")
      ok = static_cast<bool>(words >> radius);
    else if (key == "peak")
      ok = static_cast<bool>(words >> peak);
    else if (key == "slope")
      ok = static_cast<bool>(words >> slope);
    else if (key == "top")
      ok = static_cast<bool>(words >> top);
    else if (key == "lettering")
      ok = static_cast<bool>(words >> letter_row >> letter_col);
    else
      fail(file, n + 1, "unknown key '" + key + "'");
    if (!ok) fail(file, n + 1, "bad value for '" + key + "'");
  }
  if (size <= 0 || size > 255) fail(file, 0, "size missing or out of range");
  Bytes out(static_cast<std::size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The distance runs from the pixel's middle, hence the 0.5: with the centre at 2 2, pixel
      // (0, 0) lies about 2.12 away.
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (r >= radius) continue;
      // The glow falls off linearly and is cut flat at top: peak 100 and slope 2 give 80 at
      // distance 10. The clamp keeps a negative result from wrapping to a bright value in the
      // byte.
      const double v = std::min(top, std::round(peak - slope * r));
      out[y * size + x] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    }
  }
  // The lettering goes in after the glow because it overwrites it; '.' marks leave the glow as it
  // is. The grid may touch the edge: 5 rows at row 10 need a size of at least 15.
  if (!grid.empty()) {
    if (letter_row < 0 || letter_col < 0 || letter_row + static_cast<int>(grid.size()) > size ||
        letter_col + static_cast<int>(grid[0].size()) > size)
      fail(file, grid_line, "lettering grid does not fit at its place");
    for (std::size_t j = 0; j < grid.size(); ++j)
      for (std::size_t i = 0; i < grid[j].size(); ++i)
        if (grid[j][i] == '#') out[(letter_row + j) * size + letter_col + i] = 1;
  }
  return out;
}

// --- zel --------------------------------------------------------------------
Bytes build_zel(const std::string& file) {
  const auto lines = read_lines(file);
  // Colour rows are looked up as they are read, so a letter's legend line must stand before the
  // first row that uses it.
  std::map<char, std::uint8_t> legend;
  std::vector<std::vector<std::uint8_t>> text, colours;
  std::vector<int> text_lines, colour_lines;
  // The section last named decides how a '|' row is read. Headings and legend lines are tested
  // first, so they are accepted in any section.
  enum { kNone, kText, kColours } section = kNone;
  for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
    const std::string& line = lines[n];
    if (is_comment_or_blank(line)) continue;
    if (line == "[text]") {
      section = kText;
    } else if (line == "[colours]") {
      section = kColours;
    } else if (line.rfind("legend ", 0) == 0) {
      // Skips the 7 characters of "legend ". Only the letter and the code are taken; a name after
      // them is not read.
      std::istringstream words(line.substr(7));
      std::string letter, hex;
      words >> letter >> hex;
      if (letter.size() != 1 || hex.size() != 2) fail(file, n + 1, "legend: LETTER HEX NAME");
      legend[letter[0]] = static_cast<std::uint8_t>(parse_hex(file, n + 1, hex, 0xFF));
    } else if (section == kText) {
      const std::string body = row_body(file, n, line);
      std::vector<std::uint8_t> row;
      // The loop has no step of its own: next_utf8 moves i past each character. A row's length
      // therefore counts characters, not bytes.
      for (std::size_t i = 0; i < body.size();) {
        char32_t c = 0;
        const int code = crunch::next_utf8(body, i, c) ? crunch::glyph_code(c) : -1;
        if (code < 0) fail(file, n + 1, "character not in the block set");
        row.push_back(static_cast<std::uint8_t>(code));
      }
      text.push_back(row);
      // Row lengths are checked only after the whole file is read, so the line numbers are kept
      // for those messages.
      text_lines.push_back(n + 1);
    } else if (section == kColours) {
      const std::string body = row_body(file, n, line);
      std::vector<std::uint8_t> row;
      // Colours are read byte by byte, one legend letter for each cell.
      for (char c : body) {
        const auto found = legend.find(c);
        if (found == legend.end())
          fail(file, n + 1, std::string("colour '") + c + "' not in the legend");
        row.push_back(found->second);
      }
      colours.push_back(row);
      colour_lines.push_back(n + 1);
    } else {
      fail(file, n + 1, "expected a legend line, [text] or [colours]");
    }
  }
  if (text.size() != 20 || colours.size() != 20)
    fail(file, 0, "need 20 text rows and 20 colour rows");
  Bytes out;
  for (int r = 0; r < 20; ++r) {
    if (text[r].size() != 80) fail(file, text_lines[r], "text row is not 80 cells");
    if (colours[r].size() != 80) fail(file, colour_lines[r], "colour row is not 80 cells");
    // Character and attribute alternate, as in text memory. Row 1, column 2 lands at byte (80 + 2)
    // * 2 = 164, and the whole picture takes 3200 bytes.
    for (int c = 0; c < 80; ++c) {
      out.push_back(text[r][c]);
      out.push_back(colours[r][c]);
    }
  }
  return out;
}

// --- EndText ----------------------------------------------------------------
Bytes build_endtext(const std::string& file) {
  const auto lines = read_lines(file);
  Bytes out;
  bool first = true;
  for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
    const std::string& line = lines[n];
    // Blank source lines are dropped, so they cannot put an empty line in the text.
    if (is_comment_or_blank(line)) continue;
    if (line.find('$') != std::string::npos) fail(file, n + 1, "'$' would end the text early");
    // CR LF goes between lines and not after the last: lines A and B give A, 0Dh, 0Ah, B, '$'.
    if (!first) {
      out.push_back(0x0D);
      out.push_back(0x0A);
    }
    first = false;
    out.insert(out.end(), line.begin(), line.end());
  }
  // Added even when the source has no lines, so the result always has its end mark.
  out.push_back('$');
  return out;
}

// --- PALETTEDATA ------------------------------------------------------------
Bytes build_palette(const std::string& file) {
  const auto lines = read_lines(file);
  // 256 entries of three bytes; entries that the source does not list stay black.
  Bytes out(768, 0);
  for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
    const std::string& line = lines[n];
    if (is_comment_or_blank(line)) continue;
    std::istringstream words(line);
    int entry = -1, r = -1, g = -1, b = -1;
    // The numbers are decimal, and a later line for the same entry replaces the earlier one.
    if (!(words >> entry >> r >> g >> b) || entry < 0 || entry > 255)
      fail(file, n + 1, "expected ENTRY RED GREEN BLUE");
    // A VGA DAC component has six bits, so 63 is full brightness.
    for (int v : {r, g, b})
      if (v < 0 || v > 63) fail(file, n + 1, "component outside 0 to 63");
    // Entry 17 fills bytes 51 to 53, in the order red, green, blue.
    out[entry * 3] = static_cast<std::uint8_t>(r);
    out[entry * 3 + 1] = static_cast<std::uint8_t>(g);
    out[entry * 3 + 2] = static_cast<std::uint8_t>(b);
  }
  return out;
}

// --- Sine -------------------------------------------------------------------
// 256 sin(2 pi i / 1024), rounded, over 1024 + 256 entries.
std::vector<std::int16_t> build_sine() {
  // A full turn is 1024 entries, and the further 256 repeat the first quarter. An index i from 0
  // to 1023 can thus read the cosine at i + 256 without wrapping. The peak, 256 at entry 256, is
  // too large for a byte.
  std::vector<std::int16_t> out(1280);
  for (int i = 0; i < 1280; ++i)
    out[i] = static_cast<std::int16_t>(
        std::lround(256.0 * std::sin(2.0 * 3.14159265358979323846 * i / 1024.0)));
  return out;
}

// --- output -----------------------------------------------------------------
// The element types of the arrays, as the generated file names them.
template <typename T>
constexpr const char* kTypeName = nullptr;
// An element type needs a specialisation here before write_bytes can take it, since the general
// template holds only a null pointer.
template <>
constexpr const char* kTypeName<std::uint8_t> = "std::uint8_t";
template <>
constexpr const char* kTypeName<std::int16_t> = "std::int16_t";

// One array definition, 16 values a line.
template <typename T>
void write_bytes(std::ostream& out, const char* name, const std::vector<T>& values) {
  out << "const " << kTypeName<T> << " " << name << "[" << values.size() << "] = {";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The cast makes the stream print a number; a std::uint8_t would come out as a character.
    // Lines break before values 0, 16, 32 and so on.
    out << (i % 16 == 0 ? "\n   " : "") << " " << static_cast<int>(values[i]) << ",";
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The program name and seven paths. Wrong usage returns 2, to tell it from the 1 of a bad source
  // or a failed write.
  if (argc != 8) {
    std::fprintf(stderr, "usage: wavedata OUT.cpp FONT TEXT HEART ZEL ENDTEXT PALETTE\n");
    return 2;
  }
  try {
    // All six sources are built before the output is opened, so a fault in any of them leaves an
    // existing output file untouched.
    const Bytes font = build_font(argv[2]);
    const Bytes text = build_text(argv[3]);
    const Bytes heart = build_heart(argv[4]);
    const Bytes exit_screen = build_zel(argv[5]);
    const Bytes end_text = build_endtext(argv[6]);
    const Bytes palette = build_palette(argv[7]);

    // The text is put together in memory first and written in one go at the end.
    std::ostringstream out;
    out << "// Generated by tools/wavedata from wave/data/. Edit the sources there.\n"
           "#include \"wave/wavedata.h\"\n\n"
           "namespace wave {\n\n";
    write_bytes(out, "FONTDATA", font);
    // The size fits 16 bits because build_font rejects anything above FFFFh.
    out << "const std::uint16_t FONTDATASIZE = " << font.size() << ";\n\n";
    write_bytes(out, "ScrollText", text);
    out << "\n";
    write_bytes(out, "TINYHEARTDATA", heart);
    out << "\n";
    write_bytes(out, "zel", exit_screen);
    out << "\n";
    write_bytes(out, "EndText", end_text);
    out << "\n";
    write_bytes(out, "PALETTEDATA", palette);
    out << "\n";
    write_bytes(out, "Sine", build_sine());
    out << "\n}  // namespace wave\n";

    // Binary mode keeps the line ends as plain LF on every platform.
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    // A failed open also ends up here, since writing to an unopened stream leaves it in the failed
    // state.
    if (!file) {
      std::fprintf(stderr, "wavedata: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wavedata: %s\n", e.what());
    return 1;
  }
  return 0;
}
