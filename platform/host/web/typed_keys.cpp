#include "platform/host/web/typed_keys.h"

#include <cstdint>
#include <string>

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

namespace {

std::string word_of(std::initializer_list<TraceField> fields) {
  KeyPress press;
  for (const auto& [name, value] : fields) {
    if (name == "ch") press.ch = static_cast<std::uint8_t>(value);
    if (name == "scan") press.scan = static_cast<std::uint8_t>(value);
  }
  KeyStroke stroke;
  stroke.ctrl_break = press == KeyPress{0, 0};
  if (!stroke.ctrl_break) stroke.key = press;
  return key_word(stroke);
}

std::string field(std::initializer_list<TraceField> fields, std::string_view name) {
  for (const auto& [n, value] : fields)
    if (n == name) return std::to_string(value);
  return {};
}

}  // namespace

void TypedKeys::record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) {
  web_trace_line(TraceWriter::format(t_us, ev, fields).c_str());
  const auto t = static_cast<double>(t_us);
  if (ev == "key-typed") {
    int look = 0;  // the program's look for a key at which it was typed (look:N)
    for (const auto& [name, value] : fields)
      if (name == "look") look = static_cast<int>(value);
    web_key_typed(t, word_of(fields).c_str(), look);
  }
  if (ev == "key-read") web_event(t, "key-read", word_of(fields).c_str());
  if (ev == "mode") web_event(t, "mode", field(fields, "mode").c_str());
  if (ev == "tone-on") web_event(t, "tone-on", field(fields, "hz").c_str());
  if (next_) next_->record(t_us, ev, fields);
}

}  // namespace pc::host
