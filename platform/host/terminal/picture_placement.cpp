// Where the picture goes in the terminal: 4:3 on the terminal's cells, as
// large as it allows, centred.
#include <algorithm>
#include <cmath>

#include "platform/host/terminal/picture_renderer.h"

namespace pc::host {
namespace {

// Terminal cells are about twice as tall as wide when the terminal does not say.
constexpr int kDefaultCellW = 8, kDefaultCellH = 16;

}  // namespace

int cell_px_w(const TermSize& size) { return size.cell_px_w > 0 ? size.cell_px_w : kDefaultCellW; }
int cell_px_h(const TermSize& size) { return size.cell_px_h > 0 ? size.cell_px_h : kDefaultCellH; }

Placement fit_picture(const TermSize& size, bool pixels) {
  const int cw = cell_px_w(size), ch = cell_px_h(size);
  // An image reaching the last row would scroll the screen: keep it free.
  const int avail_rows = std::max(1, pixels ? size.rows - 1 : size.rows);
  // cols * cw : rows * ch = 4 : 3
  int cols = std::min(size.cols, static_cast<int>(std::floor(4.0 * avail_rows * ch / (3.0 * cw))));
  int rows = std::min(avail_rows, static_cast<int>(std::lround(3.0 * cols * cw / (4.0 * ch))));
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  return Placement{(size.cols - cols) / 2, (size.rows - rows) / 2, cols, rows};
}

}  // namespace pc::host
