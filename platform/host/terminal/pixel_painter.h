// Pictures in the terminal's own pixels (sixels or kitty graphics), fitted
// and placed on its cells, sent only where they changed.
//
// In:  the picture of each frame (320x200 in the 256-colour mode, 720x400 in
//      text mode, as the scan-out draws it), the terminal's size in cells and
//      the cell's size in pixels.
// Out: the bytes that show it: 4:3, as large as the cells allow with the last
//      row kept free (an image reaching it would scroll the screen), centred
//      on whole cells, each pixel of the card a whole block of the
//      terminal's. Nothing when the picture is as shown; sixels send only the
//      cells that changed (a blinking cursor is one cell), kitty graphics the
//      whole picture as a new image, the old one deleted after it shows.
// In tmux each image goes wrapped for tmux to pass it through, with a move to
// the pane's place in the terminal outside (tmux_pane.h).
#pragma once

#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/host/picture/picture_geometry.h"
#include "platform/host/terminal/kitty_encoder.h"
#include "platform/host/terminal/picture_renderer.h"
#include "platform/host/terminal/sixel_encoder.h"
#include "platform/host/terminal/tmux_pane.h"
#include "platform/host/terminal/tty_session.h"

namespace pc::host {

struct PixelTerminal {
  PixelProtocol protocol = PixelProtocol::kSixels;  // kSixels or kKitty
  int colour_registers = 256;                       // sixels
  int max_w = 0, max_h = 0;                         // the largest sixel image; 0: no limit
  std::optional<TmuxPane> tmux;                     // wrap for tmux
};

// Where a picture goes: its shown size in pixels and its top left cell.
struct PixelPlacement {
  int px_w = 0, px_h = 0;  // the shown picture, in terminal pixels
  int col = 0, row = 0;    // its top left cell, from 0
  int cols = 0, rows = 0;  // the cells it covers (the last ones in part)
  int cell_w = 0, cell_h = 0;
  friend bool operator==(const PixelPlacement&, const PixelPlacement&) = default;
};

// The shown picture for sixels: the largest 4:3 that `size` has room for.
PixelPlacement place_sixels(const TermSize& size, int max_w, int max_h);
// For kitty graphics: 4:3 on whole cells (fit_picture), as the terminal scales.
PixelPlacement place_kitty(const TermSize& size);

// The picture's pixels that differ between a and b (of one size): their
// bounding rectangle, empty (w = 0) where none do.
Rect changed_pixels(const Picture& a, const Picture& b);

class PixelPainter {
 public:
  explicit PixelPainter(PixelTerminal terminal) : terminal_(std::move(terminal)) {}

  // Appends what turns the terminal's picture into `picture`.
  void paint(const Picture& picture, const TermSize& size, std::string& out);
  // The screen has been cleared: the next paint sends the whole picture.
  void forget() { shown_.width = 0; }
  // Appends what takes the pictures off the screen that clearing it leaves
  // (kitty's images are not text); nothing for sixels.
  void erase(std::string& out);
  // The same, for the terminal's given-back moments (restore, signals).
  std::string erase_sequence();

  void set_tmux(std::optional<TmuxPane> tmux) { terminal_.tmux = std::move(tmux); }

 private:
  void send(std::string_view image, int row, int col, std::string& out);

  PixelTerminal terminal_;
  PixelPlacement placed_;
  Picture shown_;  // what the terminal shows; width 0: nothing known
  SixelEncoder sixels_;
  KittyEncoder kitty_;
  int kitty_id_ = 0;
  std::string image_;
};

}  // namespace pc::host
