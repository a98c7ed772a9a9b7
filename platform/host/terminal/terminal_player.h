// The terminal's player (run/player.h): F9 pauses and goes on; while held the
// terminal's title says the moment, the title before pushed on the
// terminal's title stack and popped after (xterm, tmux, kitty; a terminal
// without one keeps the moment's title). Ctrl-C while held ends the run.
#pragma once

#include <string_view>

#include "platform/host/keys/key_stroke.h"
#include "platform/host/run/player.h"

namespace pc::host {

class RealTimeCore;
class TtyOutput;

class TerminalPlayer {
 public:
  TerminalPlayer(Player& player, std::string_view program, TtyOutput& output)
      : player_(player), program_(program), output_(output) {}

  // A key decoded: true when it is the player's (F9, or any while the player
  // has the keys).
  bool take(const KeyStroke& stroke);
  // Ctrl-C was pressed while held: the program takes no keys then, so it
  // interrupts the run, as the signal would.
  bool interrupted() const { return interrupted_; }
  // Plays the moves pressed while held: true once the hold ends, gone on
  // (the title popped, `core` resumed) or running on to a later moment. A
  // seek back throws RunRestart.
  bool play(Machine& machine, RealTimeCore& core);

  void show_title();
  void restore_title();

 private:
  Player& player_;
  const std::string_view program_;
  TtyOutput& output_;
  bool title_pushed_ = false;
  bool interrupted_ = false;
};

}  // namespace pc::host
