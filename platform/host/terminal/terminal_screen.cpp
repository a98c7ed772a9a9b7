#include "platform/host/terminal/terminal_screen.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/host/picture/picture_changes.h"
#include "platform/host/terminal/half_blocks.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

constexpr int kTextCols = kTextColumns;

}  // namespace

TerminalScreen::TerminalScreen(ScreenSetup setup)
    : setup_(std::move(setup)), pixels_(setup_.pixels) {}

TermSize TerminalScreen::with_cell_size(TermSize size) const {
  if (size.cell_px_w == 0 || size.cell_px_h == 0) {
    size.cell_px_w = setup_.cell_px_w;
    size.cell_px_h = setup_.cell_px_h;
  }
  return size;
}

void TerminalScreen::clear(const TermSize& size, std::string& out) {
  size_ = with_cell_size(size);
  clear_now(out);
}

void TerminalScreen::resize(const TermSize& size, std::string& out) {
  if (setup_.pixels.tmux) {
    std::string why;
    if (std::optional<TmuxPane> pane = ask_tmux_pane(why)) pixels_.set_tmux(std::move(pane));
  }
  clear(size, out);
}

void TerminalScreen::clear_now(std::string& out) {
  if (pixels_shown_) pixels_.erase(out);
  pixels_shown_ = false;
  out += "\x1b[0m\x1b[H\x1b[2J";
  renderer_.reset(size_.cols, size_.rows);
  pixels_.forget();
  shown_.text = false;
  small_message_shown_ = false;
}

std::string TerminalScreen::erase_sequence() { return pixels_.erase_sequence(); }

// The visible text page as terminal cells, blink in the phase of `refresh`:
// a blinking cell in its off phase keeps its character, drawn in the
// background colour, so that it looks blank and still reads right.
const CellGrid& TerminalScreen::text_frame(const Machine& machine, std::uint64_t refresh) {
  resolve_text_screen(machine.vga, refresh, screen_);
  std::array<TermColour, 16> colours{};
  for (std::size_t i = 0; i < 16; ++i) colours[i] = quantise(screen_.rgb[i], setup_.depth);
  if (text_.cols != kTextCols) text_.resize(kTextCols, kTextRows);
  for (std::size_t i = 0; i < screen_.cells.size(); ++i) {
    const ShownCell& shown = screen_.cells[i];
    TermCell& cell = text_.cells[i];
    cell.ch = cp437_to_unicode(shown.glyph);
    cell.fg = colours[shown.fg];
    cell.bg = colours[shown.bg];
  }
  return text_;
}

// The terminal's own cursor blinks: it shows wherever the display's cursor
// is enabled, whatever the phase.
TermCursor TerminalScreen::text_cursor() const {
  TermCursor cursor;
  cursor.visible = screen_.cursor.enabled;
  if (cursor.visible) {
    cursor.col = screen_.cursor.cell % kTextCols;
    cursor.row = screen_.cursor.cell / kTextCols;
  }
  return cursor;
}

// The last row the final screen prints: the last one with anything on it,
// or the cursor's, where DOS would print its prompt.
int TerminalScreen::last_text_row() const {
  const TermColour black = quantise(0, setup_.depth);
  int last = 0;
  for (int r = 0; r < text_.rows; ++r)
    for (int c = 0; c < text_.cols; ++c) {
      const TermCell& cell = text_.at(c, r);
      if (!blank_glyph(cell.ch) || cell.bg != black) last = r;
    }
  if (screen_.cursor.cell >= 0) last = std::max(last, screen_.cursor.cell / kTextCols);
  return last;
}

// The same text cells and colours (blink phase included only where a cell
// blinks) and the same cursor; as pixels, the same picture.
bool TerminalScreen::unchanged(const Machine& machine) {
  if (!shown_.text || machine.vga.graphics_mode()) return false;
  resolve_text_screen(machine.vga, machine.refresh(), screen_);
  if (setup_.picture.text_as_pixels) return screen_.picture_stamp() == shown_.stamp;
  return screen_.content_stamp == shown_.stamp && screen_.cursor.cell == shown_.cursor_cell &&
         screen_.cursor.enabled == shown_.cursor_enabled;
}

std::uint64_t TerminalScreen::next_change(const Machine& machine) const {
  // The line asking for a larger terminal stays until a resize.
  if (small_message_shown_) return kNoPictureChange;
  return next_picture_change(machine.vga.graphics_mode(), screen_, machine.refresh(),
                             setup_.picture.text_as_pixels);
}

bool TerminalScreen::render(const Machine& machine, std::string& out) {
  shown_.text = false;
  const bool graphics = machine.vga.graphics_mode();
  if (graphics != graphics_shown_) {
    graphics_shown_ = graphics;
    clear_now(out);
  }
  // Pixels scale to any size; cells need the whole page.
  const bool pixels = (graphics && setup_.pixels_for_pictures()) || setup_.picture.text_as_pixels;
  if (pixels ? size_.rows < 2 : size_.cols < kTextCols || size_.rows < kTextRows) {
    if (!small_message_shown_) {
      clear_now(out);
      out += "\x1b[?25l";
      out += setup_.program_name + " needs a terminal of at least 80x25;\r\nthis one is " +
             std::to_string(size_.cols) + "x" + std::to_string(size_.rows) +
             ": make it larger to see the screen.";
      renderer_.forget_pen_and_cursor();
      small_message_shown_ = true;
    }
    return false;
  }
  if (graphics) return render_picture(machine, out);
  if (setup_.picture.text_as_pixels) {
    resolve_text_screen(machine.vga, machine.refresh(), screen_);
    draw_text_screen(screen_, picture_);
    const std::size_t before = out.size();
    pixels_.paint(picture_, size_, out);
    pixels_shown_ = true;
    shown_ = Shown{true, screen_.picture_stamp(), -1, false};
    return out.size() > before;
  }
  const CellGrid& frame = text_frame(machine, machine.refresh());
  renderer_.render(frame, (size_.cols - kTextCols) / 2, (size_.rows - kTextRows) / 2, text_cursor(),
                   out);
  shown_ = Shown{true, screen_.content_stamp, screen_.cursor.cell, screen_.cursor.enabled};
  return false;
}

bool TerminalScreen::render_picture(const Machine& machine, std::string& out) {
  scan_out(machine.vga, machine.refresh(), picture_);
  const std::size_t before = out.size();
  switch (setup_.picture.style) {
    case TerminalPicture::kSixel:
    case TerminalPicture::kKitty:
      pixels_.paint(picture_, size_, out);
      pixels_shown_ = true;
      return out.size() > before;
    case TerminalPicture::kChafa:
      break;
    default: {
      const Placement at = fit_picture(size_, false);
      draw_half_blocks(picture_, at.cols, at.rows, setup_.depth, cells_);
      renderer_.render(cells_, at.col, at.row, TermCursor{}, out);
      return false;
    }
  }
  if (!chafa_) chafa_.reset(setup_.make_chafa(setup_.depth));
  const Placement at = chafa_->fit(size_);
  if (chafa_->protocol() == PixelProtocol::kSymbols) {
    chafa_->draw_cells(picture_, cells_);
    renderer_.render(cells_, at.col, at.row, TermCursor{}, out);
    return out.size() > before;
  }
  out += "\x1b[?25l\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H";
  chafa_->draw_image(picture_, out);
  renderer_.forget_pen_and_cursor();
  return true;
}

void TerminalScreen::final_screen(const Machine& machine, int cols, std::string& out) {
  if (machine.vga.graphics_mode()) return;
  // Refresh 0: blinking cells in their shown phase.
  const CellGrid& frame = text_frame(machine, 0);
  append_final_screen(frame, last_text_row(), cols, quantise(0, setup_.depth), out);
}

}  // namespace pc::host
