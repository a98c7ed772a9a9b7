// chafa: pixels -> terminal symbols (its best match of block symbols and
// colours for each cell) or terminal images.
#include "platform/host/terminal/picture_renderer.h"

#include <chafa.h>

#include <vector>

#include "platform/host/rgb_bytes.h"

namespace pc::host {
namespace {

ChafaCanvasMode canvas_mode(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kTrue:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ColourDepth::k256:
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::k16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

// What chafa's terminal database makes of the environment; the caller unrefs it.
ChafaTermInfo* detect_term_info() {
  gchar** env = g_get_environ();
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), env);
  g_strfreev(env);
  return info;
}

}  // namespace

bool chafa_built() { return true; }

PixelProtocol detect_pixel_protocol() {
  ChafaTermInfo* info = detect_term_info();
  PixelProtocol p = PixelProtocol::kSymbols;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    p = PixelProtocol::kKitty;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    p = PixelProtocol::kSixels;
  chafa_term_info_unref(info);
  return p;
}

struct PictureRenderer::Impl {
  ColourDepth depth = ColourDepth::kTrue;
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;
  ChafaTermInfo* term_info = nullptr;
  int cols = 0, rows = 0;
  std::vector<std::uint8_t> rgb;  // the picture as packed RGB bytes

  void draw(const Picture& picture) {
    pack_rgb(picture.pixels, rgb);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), picture.width,
                                 picture.height, picture.width * 3);
  }
};

PictureRenderer::PictureRenderer(ColourDepth depth, PixelProtocol protocol)
    : protocol_(protocol), impl_(std::make_unique<Impl>()) {
  impl_->depth = depth;
  impl_->symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      impl_->symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                   CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                   CHAFA_SYMBOL_TAG_QUAD));
  chafa_symbol_map_remove_by_tags(
      impl_->symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
  impl_->config = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(impl_->config, canvas_mode(depth));
  chafa_canvas_config_set_symbol_map(impl_->config, impl_->symbols);
  chafa_canvas_config_set_work_factor(impl_->config, 0.2f);
  chafa_canvas_config_set_pixel_mode(
      impl_->config, protocol == PixelProtocol::kSixels  ? CHAFA_PIXEL_MODE_SIXELS
                     : protocol == PixelProtocol::kKitty ? CHAFA_PIXEL_MODE_KITTY
                                                         : CHAFA_PIXEL_MODE_SYMBOLS);
  if (protocol != PixelProtocol::kSymbols) impl_->term_info = detect_term_info();
}

PictureRenderer::~PictureRenderer() {
  if (impl_->canvas) chafa_canvas_unref(impl_->canvas);
  chafa_canvas_config_unref(impl_->config);
  chafa_symbol_map_unref(impl_->symbols);
  if (impl_->term_info) chafa_term_info_unref(impl_->term_info);
}

Placement PictureRenderer::fit(const TermSize& size) {
  const Placement at = fit_picture(size, protocol_ != PixelProtocol::kSymbols);
  if (at.cols != impl_->cols || at.rows != impl_->rows || !impl_->canvas) {
    if (impl_->canvas) chafa_canvas_unref(impl_->canvas);
    chafa_canvas_config_set_geometry(impl_->config, at.cols, at.rows);
    chafa_canvas_config_set_cell_geometry(impl_->config, cell_px_w(size), cell_px_h(size));
    impl_->canvas = chafa_canvas_new(impl_->config);
    impl_->cols = at.cols;
    impl_->rows = at.rows;
  }
  return at;
}

void PictureRenderer::draw_cells(const Picture& picture, CellGrid& out) {
  impl_->draw(picture);
  if (out.cols != impl_->cols || out.rows != impl_->rows) out.resize(impl_->cols, impl_->rows);
  for (int y = 0; y < impl_->rows; ++y) {
    for (int x = 0; x < impl_->cols; ++x) {
      gint fg = 0, bg = 0;
      // Packed RGB in true colour; the palette index in the indexed modes.
      // -1: the symbol does not use that colour.
      if (impl_->depth == ColourDepth::kTrue)
        chafa_canvas_get_colors_at(impl_->canvas, x, y, &fg, &bg);
      else
        chafa_canvas_get_raw_colors_at(impl_->canvas, x, y, &fg, &bg);
      if (bg < 0) bg = fg < 0 ? 0 : fg;
      if (fg < 0) fg = bg;
      TermCell& cell = out.at(x, y);
      cell.ch = chafa_canvas_get_char_at(impl_->canvas, x, y);
      if (impl_->depth == ColourDepth::kTrue) {
        cell.fg = static_cast<TermColour>(fg) & 0xFFFFFF;
        cell.bg = static_cast<TermColour>(bg) & 0xFFFFFF;
      } else {
        cell.fg = kIndexed | (static_cast<TermColour>(fg) & 0xFF);
        cell.bg = kIndexed | (static_cast<TermColour>(bg) & 0xFF);
      }
    }
  }
}

void PictureRenderer::draw_image(const Picture& picture, std::string& out) {
  impl_->draw(picture);
  GString* s = chafa_canvas_print(impl_->canvas, impl_->term_info);
  if (protocol_ == PixelProtocol::kKitty) out += "\x1b_Ga=d,d=a\x1b\\";  // the last frame's image
  out.append(s->str, s->len);
  g_string_free(s, TRUE);
}

}  // namespace pc::host
