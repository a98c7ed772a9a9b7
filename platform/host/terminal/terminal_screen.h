// What the terminal shows of the display, frame by frame.
//
// In:  the Machine's adapter state at a refresh, the terminal's size, its
//      colour depth and the way chosen to draw pictures (terminal_probe.h).
// Out: terminal bytes. Text mode: the visible page as characters (code page
//      437 as Unicode), each cell's colours through the attribute palette and
//      the DAC at the terminal's colour depth, blink and hardware cursor, as
//      a diff against what the terminal shows (cell_renderer.h); with
//      --picture=sixel|kitty the text picture as pixels instead, in the ROM
//      font with its 9-dot cells. 256-colour mode: half blocks
//      (half_blocks.h), chafa's symbols or images (picture_renderer.h), or
//      the terminal's own pixels (pixel_painter.h). Cells need a terminal of
//      80x25; a smaller one gets a line saying so instead, until it is larger
//      (pixels fit any size).
// Nothing is rebuilt while the resolved text screen (display.h) is as shown.
// At the end, the last text screen as lines for the terminal's normal screen.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/host/terminal/cell_renderer.h"
#include "platform/host/terminal/picture_renderer.h"
#include "platform/host/terminal/pixel_painter.h"
#include "platform/host/terminal/term_colour.h"
#include "platform/host/terminal/terminal_probe.h"
#include "platform/host/terminal/tty_session.h"

namespace pc {
class Machine;
}

namespace pc::host {

struct ScreenSetup {
  std::string program_name;
  ColourDepth depth = ColourDepth::kTrue;
  PictureChoice picture;
  PixelTerminal pixels;                      // with sixels or kitty graphics
  MakePictureRenderer make_chafa = nullptr;  // with chafa
  int cell_px_w = 0, cell_px_h = 0;          // where TIOCGWINSZ does not say; 0: not known

  bool pixels_for_pictures() const {
    return picture.style == TerminalPicture::kSixel || picture.style == TerminalPicture::kKitty;
  }
};

class TerminalScreen {
 public:
  explicit TerminalScreen(ScreenSetup setup);

  // The terminal is `size` and shows nothing of ours: it is cleared, and the
  // next render draws everything.
  void clear(const TermSize& size, std::string& out);
  // True when the terminal already shows what the display shows.
  bool unchanged(const Machine& machine);
  // After unchanged() or render() at the current refresh, with the adapter
  // left alone: the refresh at which what the terminal shows can next
  // change (picture_changes.h; the terminal's own cursor blinks by itself,
  // one drawn in pixels has its phases).
  std::uint64_t next_change(const Machine& machine) const;
  // Appends what shows the display at its current refresh; true when that
  // is a picture frame (many bytes, to be paced by the terminal's answers).
  bool render(const Machine& machine, std::string& out);
  // The last text screen (blinking cells in their shown phase) as lines for
  // the normal screen, at most `cols` wide; nothing in the 256-colour mode.
  void final_screen(const Machine& machine, int cols, std::string& out);
  // What takes the pictures off when the terminal is given back (kitty's
  // images outlive a cleared screen); empty when nothing need be sent.
  std::string erase_sequence();
  // The same after a resize, which in tmux may have moved the pane.
  void resize(const TermSize& size, std::string& out);

 private:
  TermSize with_cell_size(TermSize size) const;
  const CellGrid& text_frame(const Machine& machine, std::uint64_t refresh);
  TermCursor text_cursor() const;
  int last_text_row() const;
  void clear_now(std::string& out);
  bool render_picture(const Machine& machine, std::string& out);

  ScreenSetup setup_;
  TermSize size_;
  CellRenderer renderer_;
  CellGrid text_, cells_;
  TextScreen screen_;
  Picture picture_;
  PixelPainter pixels_;
  std::unique_ptr<PictureRenderer> chafa_;
  // What the terminal shows of the text screen, after a text render.
  struct Shown {
    bool text = false;
    std::uint64_t stamp = 0;  // content stamp as cells, picture stamp as pixels
    int cursor_cell = -1;
    bool cursor_enabled = false;
  } shown_;
  bool graphics_shown_ = false;
  bool small_message_shown_ = false;
  bool pixels_shown_ = false;
};

}  // namespace pc::host
