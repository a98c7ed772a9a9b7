// The key script on the Machine's emulated time.
//
// A key with a moment (@MS) is due then; a key with a delay (+MS) at the
// previous key's arrival plus the delay. Either is typed when the Machine
// reaches that moment, whatever the program is doing: in the Run's on_time,
// the step at which the hosts type what the user typed, so that the keys of a
// trace are typed again at the step where they were typed first. A key with
// neither is typed when the program looks for a key and the buffer is empty
// ("a +0 b": 'b' is due the moment 'a' arrives). A key of a look (look:N, a
// trace's key typed while the program looked for one) is typed at that look
// of its moment, where the program stood when it was typed first. A key due before the key
// ahead of it arrived (a moment passed while that key waited for the program)
// is typed at once. A key of a trace that finds the buffer full waits for
// room (key_script.h).
//
// A stop, last in the script, is no key: the Run stops the run at its moment.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/host/options/key_script.h"

namespace pc {
class Machine;
}

namespace pc::host {

class ScriptedKeys {
 public:
  explicit ScriptedKeys(std::vector<ScriptKey> keys) : keys_(std::move(keys)) {}

  // Delays count from here.
  void start(Micros now_us) { last_arrival_us_ = now_us; }

  // Every key is typed (a stop may still be ahead).
  bool used_up() const { return next_ >= keys_.size() || keys_[next_].stop; }
  // When the next key is due, if it has a moment or a delay.
  std::optional<Micros> next_due_us() const;
  // When the script stops the run, once every key before the stop is typed.
  std::optional<Micros> stop_due_us() const;
  // True when the next key has no moment: it waits for the program to look.
  bool next_waits_for_program() const {
    return !used_up() && !keys_[next_].at_us && !keys_[next_].delay_us;
  }

  // Types every timed key due by now.
  void type_due(Machine& machine);
  // Types the next key, one without a moment, now.
  void type_next(Machine& machine);

 private:
  std::optional<Micros> due_us(const ScriptKey& key) const;

  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  Micros last_arrival_us_ = 0;
};

}  // namespace pc::host
