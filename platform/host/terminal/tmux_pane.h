// tmux between the host and the terminal: whether it passes the host's
// picture sequences through to the terminal it runs in, where the pane sits
// in that terminal, and the wrapping that passes a sequence through.
//
// tmux 3.3 and later, with its option allow-passthrough on, hands a
// sequence wrapped in "ESC P tmux; ... ESC \" (each Esc inside doubled) to
// the terminal outside. That terminal puts an image at its own cursor, which
// tmux moves as it likes: a wrapped image therefore carries a move to the
// pane's place in the outer terminal, with the cursor saved before and
// restored after, so that tmux finds it where it left it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc::host {

struct TmuxPane {
  std::string version;       // "3.3a"
  bool passthrough = false;  // allow-passthrough is on for the pane
  int top = 0, left = 0;     // the pane's top left cell in the terminal outside, from 0
};

// Asks the tmux that the environment names (TMUX, TMUX_PANE) about the
// pane, waiting at most a second; nullopt, with `why` (a clause), where it
// cannot be asked.
std::optional<TmuxPane> ask_tmux_pane(std::string& why);

// True for a version such as "3.3a" or "next-3.4" of at least major.minor.
bool tmux_at_least(std::string_view version, int major, int minor);

// Appends `sequence` wrapped for tmux to pass through.
void append_passthrough(std::string_view sequence, std::string& out);

}  // namespace pc::host
