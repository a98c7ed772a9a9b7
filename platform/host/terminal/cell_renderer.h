// The cell renderer: keeps a model of what the terminal shows and sends only
// what differs from the next frame.
//
// In:  a frame of cells (character, foreground, background at the terminal's
//      colour depth), where it sits on the terminal, and the cursor.
// Out: the bytes that turn the terminal's screen into that frame.
// Cells that look the same are not sent again: a blank glyph's foreground and
// a full block's background do not show, so a fade over an empty screen costs
// nothing. Each change picks the shortest cursor move (or rewrites a short gap
// in the pen's colours), sets only the colours that differ from the pen, and
// erases runs of blanks with ECH.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/terminal/term_colour.h"

namespace pc::host {

struct TermCell {
  char32_t ch = U' ';
  TermColour fg = 0;
  TermColour bg = 0;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

struct CellGrid {
  int cols = 0;
  int rows = 0;
  std::vector<TermCell> cells;  // row by row

  void resize(int c, int r) {
    cols = c;
    rows = r;
    cells.assign(static_cast<std::size_t>(c) * static_cast<std::size_t>(r), TermCell{});
  }
  TermCell& at(int col, int row) { return cells[static_cast<std::size_t>(row * cols + col)]; }
  const TermCell& at(int col, int row) const {
    return cells[static_cast<std::size_t>(row * cols + col)];
  }
};

// In frame coordinates, from 0.
struct TermCursor {
  bool visible = false;
  int col = 0;
  int row = 0;
};

// A glyph with no foreground pixels, or with no background pixels.
bool blank_glyph(char32_t ch);
bool full_glyph(char32_t ch);
bool looks_same(const TermCell& a, const TermCell& b);

class CellRenderer {
 public:
  // The terminal (term_cols x term_rows) has just been cleared: the next
  // render draws every cell.
  void reset(int term_cols, int term_rows);

  // Appends to `out` what turns the screen into `frame`, its top left cell at
  // terminal column origin_col, row origin_row (from 0).
  void render(const CellGrid& frame, int origin_col, int origin_row, const TermCursor& cursor,
              std::string& out);

  // Something else wrote to the terminal: the pen and the cursor are unknown
  // (the cells are still as the model says).
  void forget_pen_and_cursor();

 private:
  void move_to(const CellGrid& frame, int col, int row, std::string& out);
  void set_pen(TermColour fg, bool need_fg, TermColour bg, bool need_bg, std::string& out);
  void put_cell(const TermCell& cell, std::string& out);
  bool gap_fits_pen(const CellGrid& frame, int row, int from, int to, std::size_t& bytes) const;

  int term_cols_ = 0, term_rows_ = 0;
  int origin_col_ = 0, origin_row_ = 0;
  CellGrid shown_;
  std::vector<bool> known_;  // shown_ cell matches the terminal
  bool pen_known_ = false;
  TermColour pen_fg_ = 0, pen_bg_ = 0;
  bool row_known_ = false, col_known_ = false;
  int cur_row_ = 0, cur_col_ = 0;  // terminal coordinates
  int cursor_visible_ = -1;        // -1 unknown, 0 hidden, 1 shown
};

// The frame as lines for the terminal's normal screen: rows 0..last_row, at
// most max_cols cells each, blank black cells at the ends of rows left out,
// colours reset before each line break so that scrolling paints nothing.
void append_final_screen(const CellGrid& frame, int last_row, int max_cols, TermColour black,
                         std::string& out);

}  // namespace pc::host
