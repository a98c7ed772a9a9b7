/*
 * Sorts decoded keys between the player and the program, and keeps the terminal's title in step
 * with a hold: pushed once, rewritten at each showing, popped when play goes on.
 */
#include "platform/host/terminal/terminal_player.h"

#include <optional>
#include <string>

#include "platform/host/run/real_time_core.h"
#include "platform/host/terminal/tty_output.h"

namespace pc::host {
namespace {

const KeyPress kPauseKey = *key_for_name("f9");

}  // namespace

bool TerminalPlayer::take(const KeyStroke& stroke) {
  // Tested before has_keys(), which could otherwise hand the interrupt to the player as a plain
  // key.
  if (stroke.ctrl_break && player_.held())
    interrupted_ = true;
  else if (!stroke.ctrl_break && stroke.key == kPauseKey)
    player_.pause_key();
  else if (player_.has_keys())
    player_.key(stroke);
  else
    return false;
  return true;
}

bool TerminalPlayer::play(Machine& machine, RealTimeCore& core) {
  return player_.play_moves([this] { show_title(); },
                            [&] {
                              restore_title();
                              core.resume(machine);
                            });
}

void TerminalPlayer::show_title() {
  std::string out;
  // Pushed only once however often the title is shown, because restore_title() pops once.
  if (!title_pushed_) out += "\033[22;0t";
  title_pushed_ = true;
  out += "\033]2;" + player_.title(program_) + "\a";
  output_.send(out);
}

void TerminalPlayer::restore_title() {
  if (!title_pushed_) return;
  title_pushed_ = false;
  output_.send("\033[23;0t");
}

}  // namespace pc::host
