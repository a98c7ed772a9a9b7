#include "platform/host/web/typed_keys.h"

#include <cstdint>

#include "platform/host/formats/trace_writer.h"
#include "platform/host/keys/key_stroke.h"
#include "platform/host/options/key_script.h"
#include "platform/host/web/browser.h"
#include "platform/machine.h"

namespace pc::host {

void TypedKeys::watch(Machine& machine) {
  if (machine.trace == this) return;
  next_ = machine.trace;
  machine.trace = this;
}

void TypedKeys::record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) {
  web_trace_line(TraceWriter::format(t_us, ev, fields).c_str());
  if (ev == "key-typed") {
    KeyPress press;
    int look = 0;
    for (const auto& [name, value] : fields) {
      if (name == "ch") press.ch = static_cast<std::uint8_t>(value);
      if (name == "scan") press.scan = static_cast<std::uint8_t>(value);
      if (name == "look") look = static_cast<int>(value);
    }
    KeyStroke stroke;
    stroke.ctrl_break = press == KeyPress{0, 0};
    if (!stroke.ctrl_break) stroke.key = press;
    web_key_typed(static_cast<double>(t_us), key_word(stroke).c_str(), look);
  }
  if (next_) next_->record(t_us, ev, fields);
}

}  // namespace pc::host
