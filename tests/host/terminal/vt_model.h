// A small model of a VT/xterm terminal for the tests: it runs the sequences
// the terminal host sends (cursor moves, SGR colours, ECH, erase, text) and
// keeps the screen, so a test can check what the terminal ends up showing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/terminal/cell_renderer.h"

namespace pc::host::test {

// Bytes enter through run(), which splits them into control characters, escape sequences and UTF-8
// text. csi() moves the cursor, erases, or hands colours to sgr(), and put() writes a character in
// the current colours. Position, colours and pending wrap persist between calls, so output may be
// fed in pieces, provided no sequence or multi-byte character is split between two calls. Tests
// then read the outcome through at() and the cursor accessors.
class VtModel {
 public:
  VtModel(int cols, int rows) : cols_(cols), rows_(rows), cells_(cols * rows) {}

  void run(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        // The parameters end at the first byte from 0x40 to 0x7E, which names the command: ESC [
        // 1;31m gives p = "1;31" and final = 'm'.
        std::size_t j = i + 2;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) ++j;
        csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
      } else if (b == 0x1B) {
        i += 2;  // ESC \ and the like
      } else if (b == '\r') {
        col_ = 0, wrap_ = false, ++i;
      } else if (b == '\n') {
        // The column is kept. On the last row the cells stay as they are and only the scroll count
        // goes up.
        if (row_ + 1 < rows_)
          ++row_;
        else
          ++scrolled_;
        wrap_ = false, ++i;
      } else if (b == '\b') {
        if (col_ > 0) --col_;
        wrap_ = false, ++i;
      } else {
        const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // The shift leaves just the payload bits of the lead byte: for E2 94 80, len is 3, the
        // mask is 0x0F, and 2, 0x14 and 0 combine to U+2500.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) c = c << 6 | (bytes[i + k] & 0x3F);
        put(c);
        i += len;
      }
    }
  }

  const TermCell& at(int col, int row) const { return cells_[row * cols_ + col]; }
  int cursor_col() const { return col_; }
  int cursor_row() const { return row_; }
  bool cursor_visible() const { return cursor_visible_; }
  int scrolled() const { return scrolled_; }

 private:
  // An empty parameter becomes -1 and the last is pushed without a semicolon, so there is always
  // at least one entry: "" gives {-1}, "5;;7" gives {5, -1, 7}.
  std::vector<int> params(std::string_view p) const {
    std::vector<int> out;
    int n = -1;
    for (char c : p) {
      if (c >= '0' && c <= '9')
        n = (n < 0 ? 0 : n * 10) + (c - '0');
      else if (c == ';')
        out.push_back(n), n = -1;
    }
    out.push_back(n);
    return out;
  }
  static int or1(const std::vector<int>& p, std::size_t i) {
    return i < p.size() && p[i] > 0 ? p[i] : 1;
  }
  void csi(std::string_view p, char final) {
    // Private modes return before wrap_ is touched; any but ?25, such as ?1049, have no effect
    // here.
    if (!p.empty() && p[0] == '?') {
      if (p == "?25") cursor_visible_ = final == 'h';
      return;
    }
    const std::vector<int> v = params(p);
    wrap_ = false;
    switch (final) {
      case 'H':
        // The sequence counts from 1, row first, while the members count from 0: 5;10H gives row
        // 4, column 9.
        row_ = or1(v, 0) - 1, col_ = or1(v, 1) - 1;
        break;
      case 'G':
        col_ = or1(v, 0) - 1;
        break;
      case 'd':
        row_ = or1(v, 0) - 1;
        break;
      case 'C':
        col_ = std::min(cols_ - 1, col_ + or1(v, 0));
        break;
      case 'D':
        col_ = std::max(0, col_ - or1(v, 0));
        break;
      case 'A':
        row_ = std::max(0, row_ - or1(v, 0));
        break;
      case 'B':
        row_ = std::min(rows_ - 1, row_ + or1(v, 0));
        break;
      case 'X':
        // Blanks take the current colours, the cursor stays, and the right edge is the limit: at
        // column 78 of 80, 5X blanks two cells.
        for (int k = 0; k < or1(v, 0) && col_ + k < cols_; ++k)
          cells_[row_ * cols_ + col_ + k] = TermCell{U' ', fg_, bg_};
        break;
      case 'J':
        // Clears the whole screen whatever the parameter, and leaves the cursor where it is.
        for (TermCell& c : cells_) c = TermCell{U' ', kDefault, kDefault};
        break;
      case 'm':
        sgr(v);
        break;
      default:
        break;
    }
  }
  void sgr(const std::vector<int>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      // A bare ESC [ m arrives as {-1} and resets the colours just as 0 does.
      const int n = v[i] < 0 ? 0 : v[i];
      if (n == 0)
        fg_ = bg_ = kDefault;
      else if (n == 39)
        fg_ = kDefault;
      else if (n == 49)
        bg_ = kDefault;
      else if ((n == 38 || n == 48) && i + 1 < v.size() && v[i + 1] == 2) {
        // Packed as 0xRRGGBB: 38;2;255;128;0 gives 0xFF8000.
        const TermColour c = static_cast<TermColour>(v[i + 2] << 16 | v[i + 3] << 8 | v[i + 4]);
        (n == 38 ? fg_ : bg_) = c;
        // Steps over the 2 and the three components, which would otherwise be read as codes
        // themselves.
        i += 4;
      } else if ((n == 38 || n == 48) && i + 1 < v.size() && v[i + 1] == 5) {
        (n == 38 ? fg_ : bg_) = kIndexed | static_cast<TermColour>(v[i + 2]);
        i += 2;
      } else if (n >= 30 && n <= 37)
        fg_ = kIndexed | static_cast<TermColour>(n - 30);
      else if (n >= 40 && n <= 47)
        bg_ = kIndexed | static_cast<TermColour>(n - 40);
      else if (n >= 90 && n <= 97)
        fg_ = kIndexed | static_cast<TermColour>(n - 90 + 8);
      else if (n >= 100 && n <= 107)
        bg_ = kIndexed | static_cast<TermColour>(n - 100 + 8);
    }
  }
  void put(char32_t c) {
    // The wrap waits for the next character: with 80 columns, writing column 79 leaves the cursor
    // there, and only another character moves to column 0 of the next row.
    if (wrap_) {
      col_ = 0, wrap_ = false;
      if (row_ + 1 < rows_)
        ++row_;
      else
        ++scrolled_;
    }
    cells_[row_ * cols_ + col_] = TermCell{c, fg_, bg_};
    if (col_ + 1 < cols_)
      ++col_;
    else
      wrap_ = true;
  }

  // Cannot equal a packed RGB colour, whose top byte is 0.
  static constexpr TermColour kDefault = 0xFFFFFFFF;
  int cols_, rows_;
  std::vector<TermCell> cells_;
  int col_ = 0, row_ = 0;
  bool wrap_ = false;
  bool cursor_visible_ = true;
  int scrolled_ = 0;
  TermColour fg_ = kDefault, bg_ = kDefault;
};

}  // namespace pc::host::test
