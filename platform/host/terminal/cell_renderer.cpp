// The cell diff renderer of the terminal host.
#include "platform/host/terminal/cell_renderer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace pc::host {
namespace {

// At five cells the erase, ESC [ 5 X, takes four bytes against five spaces; at four the two cost
// the same.
constexpr int kMinErase = 5;  // a run of blanks this long is erased, not written

// CSI n <final>, with n left out when it is the default 1.
void append_csi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) append_number(out, n);
  out += final;
}

std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace

bool blank_glyph(char32_t ch) { return ch == U' ' || ch == 0x00A0; }
bool full_glyph(char32_t ch) { return ch == 0x2588; }

// The glyphs themselves must be equal, so a space and U+00A0 count as different even in the same
// colours.
bool looks_same(const TermCell& a, const TermCell& b) {
  return a.ch == b.ch && (blank_glyph(a.ch) || a.fg == b.fg) && (full_glyph(a.ch) || a.bg == b.bg);
}

void CellRenderer::reset(int term_cols, int term_rows) {
  term_cols_ = term_cols;
  term_rows_ = term_rows;
  // An empty model differs in size from a frame with cells, so the next render resizes it and
  // marks every cell unknown.
  shown_ = CellGrid{};
  known_.clear();
  forget_pen_and_cursor();
}

void CellRenderer::forget_pen_and_cursor() {
  pen_known_ = false;
  row_known_ = col_known_ = false;
  // -1 equals neither state, so the next render sends the show or hide sequence again.
  cursor_visible_ = -1;
}

// Narrows the request to the colours that differ from the pen and records just what was sent. With
// a pen of 7 on 0, a space on 1 sends the background alone and leaves the pen at 7 on 1.
void CellRenderer::set_pen(TermColour fg, bool need_fg, TermColour bg, bool need_bg,
                           std::string& out) {
  need_fg = need_fg && (!pen_known_ || fg != pen_fg_);
  need_bg = need_bg && (!pen_known_ || bg != pen_bg_);
  if (!pen_known_) {
    // Both colours become known at once; the cell needs at least one, so
    // setting the other too costs little and saves a later change.
    need_fg = need_bg = true;
  }
  if (!need_fg && !need_bg) return;
  out += "\x1b[";
  if (need_fg) append_sgr_colour(out, fg, false);
  if (need_fg && need_bg) out += ';';
  if (need_bg) append_sgr_colour(out, bg, true);
  out += 'm';
  if (need_fg) pen_fg_ = fg;
  if (need_bg) pen_bg_ = bg;
  pen_known_ = true;
}

// Tells whether the frame's cells from `from` up to but not including `to` can be printed without
// a colour change, and adds up their cost in UTF-8 bytes. `bytes` is meaningful only when the
// result is true.
bool CellRenderer::gap_fits_pen(const CellGrid& frame, int row, int from, int to,
                                std::size_t& bytes) const {
  if (!pen_known_) return false;
  bytes = 0;
  for (int c = from; c < to; ++c) {
    const TermCell& f = frame.at(c, row);
    if (!full_glyph(f.ch) && f.bg != pen_bg_) return false;
    if (!blank_glyph(f.ch) && f.fg != pen_fg_) return false;
    bytes += utf8_length(f.ch);
  }
  return true;
}

// Takes a position in the frame, works in terminal coordinates and keeps the shortest candidate;
// on a tie the earlier one stays. Which candidates may compete depends on what is known: absolute
// moves need nothing, column moves need the row, relative moves sideways need both.
void CellRenderer::move_to(const CellGrid& frame, int col, int row, std::string& out) {
  const int tc = origin_col_ + col, tr = origin_row_ + row;
  if (row_known_ && col_known_ && tr == cur_row_ && tc == cur_col_) return;

  std::string best;
  // Absolute: CUP, always possible.
  best = "\x1b[";
  // Defaults are left out: the top left corner is ESC [ H, row 4 column 0 is ESC [ 5 H, and row 0
  // column 4 is ESC [ 1 ; 5 H.
  if (tr != 0 || tc != 0) append_number(best, tr + 1);
  if (tc != 0) {
    best += ';';
    append_number(best, tc + 1);
  }
  best += 'H';
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  bool rewrite_gap = false;
  if (row_known_ && tr == cur_row_) {
    // A carriage return and CHA set the column outright, so they work even when the column is
    // unknown after a write into the last one.
    if (tc == 0) consider("\r");
    std::string cha;
    append_csi(cha, tc + 1, 'G');
    consider(cha);
    if (col_known_ && tc > cur_col_) {
      std::string cuf;
      append_csi(cuf, tc - cur_col_, 'C');
      consider(cuf);
      std::size_t bytes = 0;
      // Going from column 3 to 5 over two ASCII cells costs two bytes when rewritten, but four as
      // ESC [ 2 C. The first test keeps the gap inside the frame, as the cursor may stand to the
      // left of its origin.
      if (cur_col_ >= origin_col_ && gap_fits_pen(frame, row, cur_col_ - origin_col_, col, bytes) &&
          bytes < best.size())
        rewrite_gap = true;
    } else if (col_known_ && tc < cur_col_) {
      const int n = cur_col_ - tc;
      if (n <= 2) consider(std::string(static_cast<std::size_t>(n), '\b'));
      std::string cub;
      append_csi(cub, n, 'D');
      consider(cub);
    }
  } else if (row_known_ && tr > cur_row_) {
    const int n = tr - cur_row_;
    if (tc == 0 && n <= 3) consider("\r" + std::string(static_cast<std::size_t>(n), '\n'));
    if (col_known_ && tc == cur_col_) {
      // This counts on a line feed keeping the column. If the terminal driver turned it into a
      // carriage return and line feed, cur_col_ would no longer match the screen.
      if (n <= 3) consider(std::string(static_cast<std::size_t>(n), '\n'));
      std::string cud;
      append_csi(cud, n, 'B');
      consider(cud);
    }
  } else if (row_known_ && col_known_ && tr < cur_row_ && tc == cur_col_) {
    std::string cuu;
    append_csi(cuu, cur_row_ - tr, 'A');
    consider(cuu);
  }
  if (rewrite_gap) {
    for (int c = cur_col_ - origin_col_; c < col; ++c) {
      const TermCell& f = frame.at(c, row);
      append_utf8(out, f.ch);
      // The model gets the pen's colours, which are what was really sent; they can differ from the
      // frame's only where the glyph hides them.
      shown_.at(c, row) = TermCell{f.ch, pen_fg_, pen_bg_};
      known_[static_cast<std::size_t>(row * shown_.cols + c)] = true;
    }
  } else {
    out += best;
  }
  row_known_ = col_known_ = true;
  cur_row_ = tr;
  cur_col_ = tc;
}

// Writes at the cursor, so move_to has to come first. Only the colours that the glyph shows are
// asked of set_pen.
void CellRenderer::put_cell(const TermCell& cell, std::string& out) {
  set_pen(cell.fg, !blank_glyph(cell.ch), cell.bg, !full_glyph(cell.ch), out);
  append_utf8(out, cell.ch);
  // Written into the last column, the cursor waits there to wrap: its column
  // is not to be trusted by relative moves.
  if (cur_col_ + 1 >= term_cols_)
    col_known_ = false;
  else
    ++cur_col_;
}

// Walks the frame once, row by row, updating the model as it appends. The bytes in `out` must
// therefore reach the terminal in full and in order, or later diffs start from a wrong picture.
void CellRenderer::render(const CellGrid& frame, int origin_col, int origin_row,
                          const TermCursor& cursor, std::string& out) {
  // A new size or place makes all the cells unknown, but the pen and the cursor stay valid because
  // they do not depend on the frame.
  if (frame.cols != shown_.cols || frame.rows != shown_.rows || origin_col != origin_col_ ||
      origin_row != origin_row_) {
    shown_.resize(frame.cols, frame.rows);
    known_.assign(shown_.cells.size(), false);
    origin_col_ = origin_col;
    origin_row_ = origin_row;
  }
  const bool want_cursor = cursor.visible && cursor.col >= 0 && cursor.col < frame.cols &&
                           cursor.row >= 0 && cursor.row < frame.rows;
  if (!want_cursor && cursor_visible_ != 0) {
    out += "\x1b[?25l";
    cursor_visible_ = 0;
  }

  for (int r = 0; r < frame.rows; ++r) {
    for (int c = 0; c < frame.cols;) {
      const std::size_t i = static_cast<std::size_t>(r * frame.cols + c);
      const TermCell& f = frame.cells[i];
      if (known_[i] && looks_same(shown_.cells[i], f)) {
        ++c;
        continue;
      }
      if (f.ch == U' ') {
        // The run of blanks in this colour, up to its last changed cell.
        int end = c, last_changed = c;
        while (end < frame.cols) {
          const std::size_t k = static_cast<std::size_t>(r * frame.cols + end);
          const TermCell& g = frame.cells[k];
          if (g.ch != U' ' || g.bg != f.bg) break;
          // Unchanged blanks inside the run are erased along with the rest: with changes at
          // columns 10 and 17 of one run, n is 8 and a single ECH covers both.
          if (!known_[k] || !looks_same(shown_.cells[k], g)) last_changed = end;
          ++end;
        }
        const int n = last_changed - c + 1;
        if (n >= kMinErase) {
          move_to(frame, c, r, out);
          // ECH fills with the pen's background, so that has to be set first; the foreground does
          // not show.
          set_pen(f.fg, false, f.bg, true, out);
          // ECH leaves the cursor where it is, so cur_col_ still holds without an update.
          append_csi(out, n, 'X');
          for (int k = c; k < c + n; ++k) {
            shown_.at(k, r) = TermCell{U' ', pen_fg_, pen_bg_};
            known_[static_cast<std::size_t>(r * frame.cols + k)] = true;
          }
          c += n;
          continue;
        }
      }
      move_to(frame, c, r, out);
      put_cell(f, out);
      // Where the glyph hides a colour, the model keeps the pen's, since the frame's was perhaps
      // never sent.
      shown_.cells[i] =
          TermCell{f.ch, blank_glyph(f.ch) ? pen_fg_ : f.fg, full_glyph(f.ch) ? pen_bg_ : f.bg};
      known_[i] = true;
      ++c;
    }
  }

  if (want_cursor) {
    move_to(frame, cursor.col, cursor.row, out);
    if (cursor_visible_ != 1) {
      out += "\x1b[?25h";
      cursor_visible_ = 1;
    }
  }
}

void append_final_screen(const CellGrid& frame, int last_row, int max_cols, TermColour black,
                         std::string& out) {
  const int cols = std::min(frame.cols, max_cols);
  for (int r = 0; r <= last_row && r < frame.rows; ++r) {
    // Trims from the right, so blanks between visible cells stay. A row with four letters followed
    // by black spaces ends at 4.
    int end = cols;
    while (end > 0) {
      const TermCell& cell = frame.at(end - 1, r);
      if (!blank_glyph(cell.ch) || cell.bg != black) break;
      --end;
    }
    bool pen_known = false;
    TermColour fg = 0, bg = 0;
    for (int c = 0; c < end; ++c) {
      const TermCell& cell = frame.at(c, r);
      const bool need_fg = !blank_glyph(cell.ch) && (!pen_known || cell.fg != fg);
      const bool need_bg = !full_glyph(cell.ch) && (!pen_known || cell.bg != bg);
      if (need_fg || need_bg || !pen_known) {
        out += "\x1b[";
        append_sgr_colour(out, cell.fg, false);
        out += ';';
        append_sgr_colour(out, cell.bg, true);
        out += 'm';
        fg = cell.fg;
        bg = cell.bg;
        pen_known = true;
      }
      append_utf8(out, cell.ch);
    }
    // A row trimmed to nothing set no colours and needs no reset.
    out += pen_known ? "\x1b[0m\r\n" : "\r\n";
  }
}

}  // namespace pc::host
