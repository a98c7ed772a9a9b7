// The picture in half blocks, for a build without chafa: each cell shows two
// picture pixels, one above the other, as the upper half block in the top
// pixel's colour on the bottom pixel's colour, sampled with nearest pixels.
#include <cstddef>

#include "platform/host/terminal/picture_renderer.h"

namespace pc::host {

PixelProtocol detect_pixel_protocol() { return PixelProtocol::kSymbols; }

struct PictureRenderer::Impl {
  ColourDepth depth = ColourDepth::kTrue;
  int cols = 0, rows = 0;
};

PictureRenderer::PictureRenderer(ColourDepth depth, PixelProtocol)
    : protocol_(PixelProtocol::kSymbols), impl_(std::make_unique<Impl>()) {
  impl_->depth = depth;
}

PictureRenderer::~PictureRenderer() = default;

Placement PictureRenderer::fit(const TermSize& size) {
  const Placement at = fit_picture(size, false);
  impl_->cols = at.cols;
  impl_->rows = at.rows;
  return at;
}

void PictureRenderer::draw_cells(const Picture& picture, CellGrid& out) {
  const int cols = impl_->cols, rows = impl_->rows;
  if (out.cols != cols || out.rows != rows) out.resize(cols, rows);
  if (picture.width <= 0 || picture.height <= 0) return;
  const auto pixel = [&](int x, int half_row) {
    const long px = (2L * x + 1) * picture.width / (2L * cols);
    const long py = (2L * half_row + 1) * picture.height / (4L * rows);
    return picture.pixels[static_cast<std::size_t>(py * picture.width + px)];
  };
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      TermCell& cell = out.at(x, y);
      cell.fg = quantise(pixel(x, 2 * y), impl_->depth);
      cell.bg = quantise(pixel(x, 2 * y + 1), impl_->depth);
      cell.ch = cell.fg == cell.bg ? U' ' : U'\u2580';
    }
}

void PictureRenderer::draw_image(const Picture&, std::string&) {}

}  // namespace pc::host
