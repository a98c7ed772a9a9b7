// chafa: pixels -> terminal symbols (its best match of block symbols and
// colours for each cell) or terminal images. An optional part of its own
// (kChafaPart), whose entry makes the renderer.
#include "platform/host/terminal/picture_renderer.h"

#include <chafa.h>

#include <vector>

#include "platform/host/formats/rgb_bytes.h"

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
    case ColourDepth::kNone:
      break;  // chafa matches the colours, which are then made dark or light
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

// What the environment says the terminal can show.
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

class ChafaRenderer final : public PictureRenderer {
 public:
  ChafaRenderer(ColourDepth depth, PixelProtocol protocol) : depth_(depth), protocol_(protocol) {
    symbols_ = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                               CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                               CHAFA_SYMBOL_TAG_QUAD));
    chafa_symbol_map_remove_by_tags(
        symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
    config_ = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(config_, canvas_mode(depth));
    chafa_canvas_config_set_symbol_map(config_, symbols_);
    chafa_canvas_config_set_work_factor(config_, 0.2f);
    chafa_canvas_config_set_pixel_mode(
        config_, protocol == PixelProtocol::kSixels  ? CHAFA_PIXEL_MODE_SIXELS
                 : protocol == PixelProtocol::kKitty ? CHAFA_PIXEL_MODE_KITTY
                                                     : CHAFA_PIXEL_MODE_SYMBOLS);
    if (protocol != PixelProtocol::kSymbols) term_info_ = detect_term_info();
  }

  ~ChafaRenderer() override {
    if (canvas_) chafa_canvas_unref(canvas_);
    chafa_canvas_config_unref(config_);
    chafa_symbol_map_unref(symbols_);
    if (term_info_) chafa_term_info_unref(term_info_);
  }

  PixelProtocol protocol() const override { return protocol_; }

  Placement fit(const TermSize& size) override {
    const Placement at = fit_picture(size, protocol_ != PixelProtocol::kSymbols);
    if (at.cols != cols_ || at.rows != rows_ || !canvas_) {
      if (canvas_) chafa_canvas_unref(canvas_);
      chafa_canvas_config_set_geometry(config_, at.cols, at.rows);
      chafa_canvas_config_set_cell_geometry(config_, cell_px_w(size), cell_px_h(size));
      canvas_ = chafa_canvas_new(config_);
      cols_ = at.cols;
      rows_ = at.rows;
    }
    return at;
  }

  void draw_cells(const Picture& picture, CellGrid& out) override {
    draw(picture);
    if (out.cols != cols_ || out.rows != rows_) out.resize(cols_, rows_);
    for (int y = 0; y < rows_; ++y) {
      for (int x = 0; x < cols_; ++x) {
        gint fg = 0, bg = 0;
        // Packed RGB in true colour and without colours (then dark or
        // light); the palette index in the indexed modes. -1: the symbol
        // does not use that colour.
        const bool rgb = depth_ == ColourDepth::kTrue || depth_ == ColourDepth::kNone;
        if (rgb)
          chafa_canvas_get_colors_at(canvas_, x, y, &fg, &bg);
        else
          chafa_canvas_get_raw_colors_at(canvas_, x, y, &fg, &bg);
        if (bg < 0) bg = fg < 0 ? 0 : fg;
        if (fg < 0) fg = bg;
        TermCell& cell = out.at(x, y);
        cell.ch = chafa_canvas_get_char_at(canvas_, x, y);
        if (rgb) {
          cell.fg = quantise(static_cast<TermColour>(fg), depth_);
          cell.bg = quantise(static_cast<TermColour>(bg), depth_);
          // Without colours a glyph always shows: where both became one
          // shade, the cell is that shade.
          if (depth_ == ColourDepth::kNone && cell.fg == cell.bg) cell.ch = U' ';
        } else {
          cell.fg = kIndexed | (static_cast<TermColour>(fg) & 0xFF);
          cell.bg = kIndexed | (static_cast<TermColour>(bg) & 0xFF);
        }
      }
    }
  }

  void draw_image(const Picture& picture, std::string& out) override {
    draw(picture);
    GString* s = chafa_canvas_print(canvas_, term_info_);
    if (protocol_ == PixelProtocol::kKitty) out += "\x1b_Ga=d,d=a\x1b\\";  // the last frame's image
    out.append(s->str, s->len);
    g_string_free(s, TRUE);
  }

 private:
  void draw(const Picture& picture) {
    pack_rgb(picture.pixels, rgb_);
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGB8, rgb_.data(), picture.width,
                                 picture.height, picture.width * 3);
  }

  ColourDepth depth_;
  PixelProtocol protocol_;
  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvasConfig* config_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  ChafaTermInfo* term_info_ = nullptr;
  int cols_ = 0, rows_ = 0;
  std::vector<std::uint8_t> rgb_;  // the picture as packed RGB bytes
};

PictureRenderer* make_chafa_renderer(ColourDepth depth) {
  return new ChafaRenderer(depth, detect_pixel_protocol());
}

}  // namespace

const ChafaPart kChafaRenderer{make_chafa_renderer};

}  // namespace pc::host

ZEL_OPTIONAL_PART(chafa, pc::host::kChafaPart, pc::host::kChafaRenderer)
