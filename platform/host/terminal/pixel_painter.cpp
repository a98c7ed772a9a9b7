/*
 * Turns each frame into terminal bytes by comparing it with the last one sent. paint() works out
 * the placement, stops early if nothing changed, and otherwise has the sixel or kitty encoder fill
 * image_, which send() positions and, under tmux, wraps. placed_ and shown_ remember what the
 * terminal holds, so they must be reset through forget() or erase() once the screen no longer
 * shows it. Sixels repaint only the cells touched, while kitty swaps whole images between two ids.
 */
#include "platform/host/terminal/pixel_painter.h"

#include <algorithm>
#include <cstring>

#include "platform/host/terminal/term_colour.h"

namespace pc::host {
namespace {

// Rounds up, for a >= 0 and b > 0: 17 pixels in cells of 8 give (17 + 7) / 8 = 3 cells.
int ceil_div(long a, long b) { return static_cast<int>((a + b - 1) / b); }

// The cursor to (row, col), from 0.
void append_move(std::string& out, int row, int col) {
  // The terminal counts rows and columns from 1.
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, col + 1);
  out += 'H';
}

}  // namespace

// For 80x25 cells of 8x16 with no limit, 640x384 pixels are available, so 4:3 gives 512x384: 64x24
// cells at column 8, row 0.
PixelPlacement place_sixels(const TermSize& size, int max_w, int max_h) {
  PixelPlacement p;
  p.cell_w = cell_px_w(size);
  p.cell_h = cell_px_h(size);
  int avail_w = size.cols * p.cell_w, avail_h = std::max(1, size.rows - 1) * p.cell_h;
  if (max_w > 0) avail_w = std::min(avail_w, max_w);
  if (max_h > 0) avail_h = std::min(avail_h, max_h);
  const Rect r = fit_four_by_three(avail_w, avail_h);
  p.px_w = std::max(r.w, 1);
  p.px_h = std::max(r.h, 1);
  p.cols = ceil_div(p.px_w, p.cell_w);
  p.rows = ceil_div(p.px_h, p.cell_h);
  p.col = std::max(0, (size.cols - p.cols) / 2);
  // On a one-row terminal the inner bound is -1, which the outer max brings back to 0.
  p.row = std::max(0, std::min((size.rows - p.rows) / 2, size.rows - 1 - p.rows));
  return p;
}

PixelPlacement place_kitty(const TermSize& size) {
  const Placement at = fit_picture(size, true);
  PixelPlacement p;
  p.cell_w = cell_px_w(size);
  p.cell_h = cell_px_h(size);
  p.col = at.col;
  p.row = at.row;
  p.cols = at.cols;
  p.rows = at.rows;
  p.px_w = at.cols * p.cell_w;
  p.px_h = at.rows * p.cell_h;
  return p;
}

Rect changed_pixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return Rect{0, 0, b.width, b.height};
  const std::size_t w = static_cast<std::size_t>(a.width);
  // Starting values outside the picture, so the first differing row sets both sides.
  int top = -1, bottom = -1, left = a.width, right = -1;
  for (int y = 0; y < a.height; ++y) {
    const std::uint32_t* pa = &a.pixels[static_cast<std::size_t>(y) * w];
    const std::uint32_t* pb = &b.pixels[static_cast<std::size_t>(y) * w];
    if (std::memcmp(pa, pb, w * sizeof *pa) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // The row is known to differ, so both scans stop inside it without a bounds check.
    int x = 0;
    while (pa[x] == pb[x]) ++x;
    left = std::min(left, x);
    x = a.width - 1;
    while (pa[x] == pb[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return Rect{};
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

void PixelPainter::paint(const Picture& picture, const TermSize& size, std::string& out) {
  if (picture.width <= 0 || picture.height <= 0) return;
  const bool kitty = terminal_.protocol == PixelProtocol::kKitty;
  const PixelPlacement at =
      kitty ? place_kitty(size) : place_sixels(size, terminal_.max_w, terminal_.max_h);
  // After forget() the shown width is 0, which no picture reaching this point has, so everything
  // is sent.
  const bool whole =
      at != placed_ || shown_.width != picture.width || shown_.height != picture.height;
  Rect changed{0, 0, picture.width, picture.height};
  if (!whole) {
    changed = changed_pixels(shown_, picture);
    if (changed.w == 0) return;
  }
  image_.clear();
  if (kitty) {
    // The new image over the old, then the old one deleted: no blank frame between.
    const int old = kitty_id_;
    // Ids go 0, 1, 2, 1 and so on; 0 means no image is up yet, so nothing is deleted.
    kitty_id_ = old == 1 ? 2 : 1;
    kitty_.encode(picture, kitty_id_, at.cols, at.rows, image_);
    if (old != 0) KittyEncoder::erase(old, image_);
    send(image_, at.row, at.col, out);
  } else {
    // The changed pixels as shown, out to whole cells.
    const int x0 = ceil_div(1L * changed.x * at.px_w, picture.width);
    // Rounding up matches the encoder, which shows picture column x * width / px_w rounded down.
    // With 320 columns on 512 pixels, column 5 covers shown pixels 8 and 9: ceil(8.0) to ceil(9.6)
    // = 10, exclusive.
    const int x1 = ceil_div(1L * (changed.x + changed.w) * at.px_w, picture.width);
    const int y0 = ceil_div(1L * changed.y * at.px_h, picture.height);
    const int y1 = ceil_div(1L * (changed.y + changed.h) * at.px_h, picture.height);
    // Empty when the picture is shown smaller than it is and the changed pixels fall between the
    // sampled ones.
    if (x1 > x0 && y1 > y0) {
      const int cx0 = x0 / at.cell_w, cy0 = y0 / at.cell_h;
      Rect part{cx0 * at.cell_w, cy0 * at.cell_h, 0, 0};
      // The last cell may be covered only in part, so the part ends at the picture's edge.
      part.w = std::min(ceil_div(x1, at.cell_w) * at.cell_w, at.px_w) - part.x;
      part.h = std::min(ceil_div(y1, at.cell_h) * at.cell_h, at.px_h) - part.y;
      sixels_.encode(picture, at.px_w, at.px_h, part, terminal_.colour_registers, image_);
      send(image_, at.row + cy0, at.col + cx0, out);
    }
  }
  placed_ = at;
  shown_.width = picture.width;
  shown_.height = picture.height;
  shown_.pixels.assign(picture.pixels.begin(), picture.pixels.end());
}

void PixelPainter::send(std::string_view image, int row, int col, std::string& out) {
  if (!terminal_.tmux) {
    append_move(out, row, col);
    out += image;
    return;
  }
  // The cursor is saved (ESC 7) and restored (ESC 8) around the move, which acts on the outer
  // terminal. The literals are split because "\x1b7" would read as one hex escape.
  std::string wrapped =
      "\x1b"
      "7";
  append_move(wrapped, row + terminal_.tmux->top, col + terminal_.tmux->left);
  wrapped += image;
  wrapped +=
      "\x1b"
      "8";
  append_passthrough(wrapped, out);
}

// Names both ids, whichever is showing, and changes no state; erase() does the resetting.
std::string PixelPainter::erase_sequence() {
  if (terminal_.protocol != PixelProtocol::kKitty) return {};
  // By id: the terminal's other images (of the programs before) stay.
  std::string erase;
  KittyEncoder::erase(1, erase);
  KittyEncoder::erase(2, erase);
  if (!terminal_.tmux) return erase;
  std::string out;
  append_passthrough(erase, out);
  return out;
}

void PixelPainter::erase(std::string& out) {
  out += erase_sequence();
  kitty_id_ = 0;
  forget();
}

}  // namespace pc::host
