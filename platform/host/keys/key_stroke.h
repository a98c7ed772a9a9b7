// What a key script word, a window key or a terminal's bytes type into the
// Machine: a key for the BIOS buffer, or Ctrl-Break, which is not buffered.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/trace.h"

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

// The field `name` of a trace event, 0 when it has none.
std::int64_t trace_field(std::initializer_list<TraceField> fields, std::string_view name);
// What a "key-typed" event typed: its ch and scan, the 0000h key that the
// BIOS's Ctrl-Break stores being Ctrl-Break (no key types it).
KeyStroke typed_stroke(std::initializer_list<TraceField> fields);

}  // namespace pc::host
