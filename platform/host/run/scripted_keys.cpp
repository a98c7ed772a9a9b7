#include "platform/host/run/scripted_keys.h"

#include <algorithm>

#include "platform/machine.h"

namespace pc::host {

std::optional<Micros> ScriptedKeys::due_us(const ScriptKey& key) const {
  if (key.at_us) return *key.at_us;
  if (key.delay_us) return last_arrival_us_ + *key.delay_us;
  return std::nullopt;
}

std::optional<Micros> ScriptedKeys::next_due_us() const {
  if (used_up()) return std::nullopt;
  return due_us(keys_[next_]);
}

std::optional<Micros> ScriptedKeys::stop_due_us() const {
  if (next_ >= keys_.size() || !keys_[next_].stop) return std::nullopt;
  return due_us(keys_[next_]);
}

void ScriptedKeys::type_due(Machine& machine) {
  while (const auto due = next_due_us()) {
    if (*due > machine.now_us()) break;
    const ScriptKey& key = keys_[next_];
    // A key of a look waits for that look of its moment (or is late).
    if (key.look != 0 && *due == machine.now_us() && machine.key_look() < key.look) break;
    if (key.waits_for_room && !key.ctrl_break && machine.keyboard.size() == Keyboard::kCapacity)
      break;
    type_stroke(machine, key);
    // A late key arrived now, not at its moment.
    last_arrival_us_ = std::max(*due, machine.now_us());
    ++next_;
  }
}

void ScriptedKeys::type_next(Machine& machine) {
  type_stroke(machine, keys_[next_]);
  last_arrival_us_ = machine.now_us();
  ++next_;
}

}  // namespace pc::host
