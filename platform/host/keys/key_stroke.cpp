#include "platform/host/keys/key_stroke.h"

#include "platform/machine.h"

namespace pc::host {

void type_stroke(Machine& machine, const KeyStroke& stroke) {
  if (stroke.ctrl_break)
    machine.ctrl_break();
  else
    machine.type_key(stroke.key);
}

}  // namespace pc::host
