/*
 * Types a stroke into the Machine and reads one back from the fields of a "key-typed" trace event.
 */
#include "platform/host/keys/key_stroke.h"

#include "platform/machine.h"

namespace pc::host {

void type_stroke(Machine& machine, const KeyStroke& stroke) {
  if (stroke.ctrl_break)
    machine.ctrl_break();
  else
    machine.type_key(stroke.key);
}

std::int64_t trace_field(std::initializer_list<TraceField> fields, std::string_view name) {
  for (const auto& [n, value] : fields)
    if (n == name) return value;
  return 0;
}

KeyStroke typed_stroke(std::initializer_list<TraceField> fields) {
  const KeyPress press{static_cast<std::uint8_t>(trace_field(fields, "ch")),
                       static_cast<std::uint8_t>(trace_field(fields, "scan"))};
  KeyStroke stroke;
  // The two fields decide: ch 0 with scan 0 gives Ctrl-Break and leaves `key` at its default.
  stroke.ctrl_break = press == KeyPress{0, 0};
  if (!stroke.ctrl_break) stroke.key = press;
  return stroke;
}

}  // namespace pc::host
