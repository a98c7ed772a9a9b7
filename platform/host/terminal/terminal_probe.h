// What the terminal shows besides text, asked of the terminal itself at the
// start, and the way of drawing pictures chosen from it.
//
// In:  the terminal in raw mode (its answers are read, not echoed), the
//      environment (TMUX: tmux between the host and the terminal).
// Out: whether it shows kitty graphics (it answers the protocol's query) and
//      sixels (its Primary Device Attributes list 4), its colour registers
//      and largest sixel image, its window's and a cell's size in pixels,
//      tmux's pane;
//      the keys typed meanwhile.
// The questions go out together and end with a Primary Device Attributes
// request, which terminals answer in order after the others: its answer
// ends the wait, which is bounded for a terminal that answers nothing (no
// answer is no). In tmux the questions are passed through to the terminal
// outside, when tmux passes anything through; tmux answers only for itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/host/options/options.h"
#include "platform/host/terminal/tmux_pane.h"

namespace pc::host {

struct TerminalGraphics {
  bool answered = false;  // the terminal (outside tmux, in tmux) answered
  bool kitty = false;
  bool sixel = false;
  int colour_registers = 0;              // 0: not said
  int sixel_max_w = 0, sixel_max_h = 0;  // 0: not said
  int window_px_w = 0, window_px_h = 0;  // 0: not said
  int cell_px_w = 0, cell_px_h = 0;      // 0: not said
  bool in_tmux = false;
  std::optional<TmuxPane> tmux;  // in tmux, when it passes pictures through
  std::string tmux_why;          // in tmux, why it does not (a clause)
};

inline constexpr auto kReplyWait = std::chrono::milliseconds(500);

// Asks the terminal on in_fd/out_fd; the window's and a cell's pixel size
// only when `want_window_px` (TIOCGWINSZ does not say them).
TerminalGraphics ask_terminal_graphics(int in_fd, int out_fd, bool want_window_px,
                                       std::string& keys);

struct PictureChoice {
  TerminalPicture style = TerminalPicture::kBlocks;  // never kAuto
  bool text_as_pixels = false;  // the text mode drawn as pixels too (asked for by name)
  std::string note;             // one line for standard error; empty: nothing to say
};

// What --picture asked for, on the terminal that `graphics` describes.
PictureChoice choose_picture(TerminalPicture asked, const TerminalGraphics& graphics);

}  // namespace pc::host
