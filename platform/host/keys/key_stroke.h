// What a key script word, a window key or a terminal's bytes type into the
// Machine: a key for the BIOS buffer, or Ctrl-Break, which is not buffered.
#pragma once

#include "platform/keyboard.h"

namespace pc {
class Machine;
}

namespace pc::host {

struct KeyStroke {
  bool ctrl_break = false;
  KeyPress key;  // unless ctrl_break
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

void type_stroke(Machine& machine, const KeyStroke& stroke);

}  // namespace pc::host
