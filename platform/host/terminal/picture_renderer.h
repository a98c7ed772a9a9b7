// The 256-colour picture in a terminal through chafa (--picture=chafa); the
// terminal host's own half blocks (half_blocks.h) are the default.
//
// In:  the scanned-out 320x200 RGB picture and the terminal's size.
// Out: either cells (block symbols and their two colours, which the cell
//      renderer then sends as a diff) or, where chafa finds the terminal
//      shows real pixels (sixel, kitty), one image sequence a frame.
// The picture keeps the monitor's 4:3 shape, as large as the terminal allows.
//
// chafa's renderer (chafa_renderer.cpp) is an optional part of its own
// (modules/optional_part.h), so that chafa and GLib are loaded only by a run
// that asks for them where the build makes modules.
#pragma once

#include <string>

#include "platform/display.h"
#include "platform/host/modules/optional_part.h"
#include "platform/host/terminal/cell_renderer.h"
#include "platform/host/terminal/term_colour.h"
#include "platform/host/terminal/tty_session.h"

namespace pc::host {

// How a picture reaches the terminal: cells of symbols, or its own pixels as
// sixels or kitty graphics (chafa's renderer, and pixel_painter.h).
enum class PixelProtocol { kSymbols, kSixels, kKitty };

struct Placement {
  int col = 0, row = 0;    // top left, terminal cells from 0
  int cols = 0, rows = 0;  // size in cells
};

// The picture's cells in the terminal: 4:3, as large as it allows, centred;
// `pixels` keeps the last row free (an image there would scroll the screen).
Placement fit_picture(const TermSize& size, bool pixels);
// A cell's size in pixels, as the terminal says or as most terminals have it.
int cell_px_w(const TermSize& size);
int cell_px_h(const TermSize& size);

class PictureRenderer {
 public:
  PictureRenderer() = default;
  virtual ~PictureRenderer() = default;
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  // Symbols, or the terminal's pixels as the environment says it has them.
  virtual PixelProtocol protocol() const = 0;

  // Sizes the canvas for the terminal: centred, 4:3.
  virtual Placement fit(const TermSize& size) = 0;

  // Symbols: the picture as cells, at the fitted size.
  virtual void draw_cells(const Picture& picture, CellGrid& out) = 0;
  // Sixel or kitty: the picture as one image sequence (no cursor move).
  virtual void draw_image(const Picture& picture, std::string& out) = 0;
};

// Makes a chafa renderer at the terminal's colour depth; the caller owns it.
using MakePictureRenderer = PictureRenderer* (*)(ColourDepth depth);

// chafa's part: its entry, the maker.
struct ChafaPart {
  MakePictureRenderer make;
};
inline constexpr OptionalPart<ChafaPart> kChafaPart{"chafa"};

// chafa's maker, from its part; nullptr with `error` (one line) where the
// build has no chafa or its module does not load.
MakePictureRenderer chafa_renderer_maker(std::string& error);

}  // namespace pc::host
