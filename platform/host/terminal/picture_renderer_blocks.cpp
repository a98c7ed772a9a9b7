// The picture renderer of a build without chafa: half blocks (half_blocks.h).
#include "platform/host/terminal/half_blocks.h"
#include "platform/host/terminal/picture_renderer.h"

namespace pc::host {

// This build can draw only half blocks, so the answer is fixed and no environment is looked at.
PixelProtocol detect_pixel_protocol() { return PixelProtocol::kSymbols; }

bool chafa_built() { return false; }

struct PictureRenderer::Impl {
  ColourDepth depth = ColourDepth::kTrue;
  int cols = 0, rows = 0;
};

// The protocol argument is ignored, because half blocks are cells.
PictureRenderer::PictureRenderer(ColourDepth depth, PixelProtocol)
    : protocol_(PixelProtocol::kSymbols), impl_(std::make_unique<Impl>()) {
  impl_->depth = depth;
}

PictureRenderer::~PictureRenderer() = default;

// Must run before draw_cells(), which draws at the size kept here and has 0 x 0 until then. Text
// cells may use the last row, hence false.
Placement PictureRenderer::fit(const TermSize& size) {
  const Placement at = fit_picture(size, false);
  impl_->cols = at.cols;
  impl_->rows = at.rows;
  return at;
}

void PictureRenderer::draw_cells(const Picture& picture, CellGrid& out) {
  draw_half_blocks(picture, impl_->cols, impl_->rows, impl_->depth, out);
}

void PictureRenderer::draw_image(const Picture&, std::string&) {}

}  // namespace pc::host
