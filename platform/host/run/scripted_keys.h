// The key script on the Machine's emulated time.
//
// A key with a delay is due at the previous key's arrival plus the delay; it
// is typed when the Machine reaches that moment, whatever the program is
// doing. A key without a delay is typed when the program looks for a key and
// the buffer is empty ("a +0 b": 'b' is due the moment 'a' arrives).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/host/options/options.h"

namespace pc {
class Machine;
}

namespace pc::host {

class ScriptedKeys {
 public:
  explicit ScriptedKeys(std::vector<ScriptKey> keys) : keys_(std::move(keys)) {}

  // Delays count from here.
  void start(Micros now_us) { last_arrival_us_ = now_us; }

  bool used_up() const { return next_ >= keys_.size(); }
  // When the next key is due, if it has a delay.
  std::optional<Micros> next_due_us() const;
  // True when the next key has no delay: it waits for the program to look.
  bool next_waits_for_program() const { return !used_up() && !keys_[next_].delay_ms; }

  // Types every delayed key due by now.
  void type_due(Machine& machine);
  // Types the next key, one without a delay, now.
  void type_next(Machine& machine);

 private:
  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  Micros last_arrival_us_ = 0;
};

}  // namespace pc::host
