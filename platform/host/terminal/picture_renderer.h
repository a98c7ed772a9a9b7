// The 256-colour picture in a terminal: drawn by chafa where the build has it
// (picture_renderer.cpp), else in half blocks (picture_renderer_blocks.cpp).
//
// In:  the scanned-out 320x200 RGB picture and the terminal's size.
// Out: either cells (block symbols and their two colours, which the cell
//      renderer then sends as a diff) or, where chafa finds the terminal
//      shows real pixels (sixel, kitty), one image sequence a frame.
// The picture keeps the monitor's 4:3 shape, as large as the terminal allows.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/host/terminal/cell_renderer.h"
#include "platform/host/terminal/term_colour.h"
#include "platform/host/terminal/tty_session.h"

namespace pc::host {

enum class PixelProtocol { kSymbols, kSixels, kKitty };

// Whether this build draws with chafa (else PictureRenderer draws half blocks).
bool chafa_built();

// What the environment says the terminal can show (through chafa's terminal
// database: TERM and the terminals' own variables).
PixelProtocol detect_pixel_protocol();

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
  PictureRenderer(ColourDepth depth, PixelProtocol protocol);
  ~PictureRenderer();
  PictureRenderer(const PictureRenderer&) = delete;
  PictureRenderer& operator=(const PictureRenderer&) = delete;

  PixelProtocol protocol() const { return protocol_; }

  // Sizes the canvas for the terminal: centred, 4:3.
  Placement fit(const TermSize& size);

  // Symbols: the picture as cells, at the fitted size.
  void draw_cells(const Picture& picture, CellGrid& out);
  // Sixel or kitty: the picture as one image sequence (no cursor move).
  void draw_image(const Picture& picture, std::string& out);

 private:
  struct Impl;
  PixelProtocol protocol_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc::host
