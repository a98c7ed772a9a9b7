#include "platform/host/run/scripted_keys.h"

#include "platform/machine.h"

namespace pc::host {

std::optional<Micros> ScriptedKeys::next_due_us() const {
  if (used_up() || !keys_[next_].delay_ms) return std::nullopt;
  return last_arrival_us_ + Micros{*keys_[next_].delay_ms} * 1000;
}

void ScriptedKeys::type_due(Machine& machine) {
  while (const auto due = next_due_us()) {
    if (*due > machine.now_us()) break;
    type_stroke(machine, keys_[next_]);
    last_arrival_us_ = *due;
    ++next_;
  }
}

void ScriptedKeys::type_next(Machine& machine) {
  type_stroke(machine, keys_[next_]);
  last_arrival_us_ = machine.now_us();
  ++next_;
}

}  // namespace pc::host
