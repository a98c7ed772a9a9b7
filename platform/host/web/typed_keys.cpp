/*
 * Puts itself in front of the machine's current trace sink, so that record() can report each event
 * to the page and then pass it on unchanged.
 */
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
  // Without this check a second call would set next_ to this object, and record() would call
  // itself without end.
  if (machine.trace == this) return;
  next_ = machine.trace;
  machine.trace = this;
}

void TypedKeys::record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) {
  web_trace_line(TraceWriter::format(t_us, ev, fields).c_str());
  const auto t = static_cast<double>(t_us);
  // A key's look: the program's look for a key at which it was typed (look:N).
  if (ev == "key-typed")
    web_key_typed(t, key_word(typed_stroke(fields)).c_str(),
                  static_cast<int>(trace_field(fields, "look")));
  if (ev == "key-read") web_event(t, "key-read", key_word(typed_stroke(fields)).c_str());
  if (ev == "mode") web_event(t, "mode", std::to_string(trace_field(fields, "mode")).c_str());
  if (ev == "tone-on") web_event(t, "tone-on", std::to_string(trace_field(fields, "hz")).c_str());
  // Null when the machine had no sink before watch(); the events then stop here.
  if (next_) next_->record(t_us, ev, fields);
}

}  // namespace pc::host
