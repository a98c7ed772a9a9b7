// The key script, the shots and the run's files, on the Machine's emulated
// time.
//
// A scripted key with a delay is due at the previous key's arrival plus the
// delay; it is typed in on_time() when the Machine reaches that moment,
// whatever the program is doing. A key without a delay is typed when the
// program looks for a key (want_key, poll_key) and the buffer is empty. Timed
// shots are taken in on_time() too, so they show the screen at that moment.
#include "platform/host/host_base.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "platform/host/shot_writer.h"
#include "platform/host/speaker_synth.h"
#include "platform/host/trace_writer.h"
#include "platform/host/wav_writer.h"

namespace pc::host {

struct HostBase::Impl {
  std::size_t next_key = 0;
  Micros last_arrival_us = 0;
  std::vector<Shot> timed_shots;  // by time
  std::size_t next_shot = 0;
  TraceWriter trace;
  bool files_ok = true;
  std::optional<Micros> stopped_at_us;  // set when the run stopped for want of a key

  // When the next scripted key is due, if it has a delay.
  std::optional<Micros> next_key_due(const std::vector<ScriptKey>& keys) const {
    if (next_key >= keys.size() || !keys[next_key].delay_ms) return std::nullopt;
    return last_arrival_us + Micros{*keys[next_key].delay_ms} * 1000;
  }

  // The next scripted key, one without a delay, arrives now.
  void type_next_key(Machine& machine, const std::vector<ScriptKey>& keys) {
    type_stroke(machine, keys[next_key]);
    last_arrival_us = machine.now_us();
    ++next_key;
  }

  void fail(const std::string& message) {
    std::cerr << message << '\n';
    files_ok = false;
  }

  // The 'end' shots: the screen as the program left it.
  void write_end_shots(const std::vector<Shot>& shots, const Machine& machine) {
    for (const Shot& shot : shots) {
      if (shot.at_us) continue;
      std::string error;
      if (!write_shot(shot.file, machine, error)) fail(error);
    }
  }
};

HostBase::HostBase(const LaunchOptions& options)
    : options_(options), impl_(std::make_unique<Impl>()) {
  for (const Shot& shot : options_.shots)
    if (shot.at_us) impl_->timed_shots.push_back(shot);
  std::stable_sort(impl_->timed_shots.begin(), impl_->timed_shots.end(),
                   [](const Shot& a, const Shot& b) { return *a.at_us < *b.at_us; });
}

HostBase::~HostBase() = default;

void HostBase::start(Machine& machine) {
  impl_->last_arrival_us = machine.now_us();
  if (!options_.trace_file.empty()) {
    std::string error;
    if (impl_->trace.open(options_.trace_file, error))
      machine.trace = &impl_->trace;
    else
      impl_->fail(error);
  }
  on_time(machine);  // shots at 0 ms, keys at +0
}

void HostBase::pass_time(Machine&, Micros) {}

Micros HostBase::next_event_us(const Machine&, Micros) {
  Micros next = kNever;
  if (const auto due = impl_->next_key_due(options_.keys)) next = *due;
  if (impl_->next_shot < impl_->timed_shots.size())
    next = std::min(next, *impl_->timed_shots[impl_->next_shot].at_us);
  return next;
}

void HostBase::on_time(Machine& machine) {
  const Micros now = machine.now_us();
  while (impl_->next_shot < impl_->timed_shots.size() &&
         *impl_->timed_shots[impl_->next_shot].at_us <= now) {
    std::string error;
    if (!write_shot(impl_->timed_shots[impl_->next_shot].file, machine, error)) impl_->fail(error);
    ++impl_->next_shot;
  }
  while (const auto due = impl_->next_key_due(options_.keys)) {
    if (*due > now) break;
    type_stroke(machine, options_.keys[impl_->next_key]);
    impl_->last_arrival_us = *due;
    ++impl_->next_key;
  }
}

void HostBase::on_refresh(Machine&) {}

void HostBase::want_key(Machine& machine) {
  // Keys due now first ("a +0 b": 'b' is due when 'a' arrives): waiting for
  // them would not move time.
  on_time(machine);
  while (machine.keyboard.empty()) {
    if (script_used_up()) {
      live_key(machine);
      return;
    }
    if (options_.keys[impl_->next_key].delay_ms) {
      // A frame at a time, so that a key the user types on a real-time host
      // meanwhile is taken at once; the wait types the scripted key through
      // on_time() when it is due.
      const Micros due = *impl_->next_key_due(options_.keys);
      machine.wait_until(std::min(due, next_refresh_start_us(machine.now_us())));
      continue;
    }
    impl_->type_next_key(machine, options_.keys);
  }
}

void HostBase::poll_key(Machine& machine) {
  on_time(machine);  // keys due now first, as in want_key()
  if (!machine.keyboard.empty() || script_used_up()) return;
  if (options_.keys[impl_->next_key].delay_ms) return;
  impl_->type_next_key(machine, options_.keys);
}

bool HostBase::script_used_up() const { return impl_->next_key >= options_.keys.size(); }

void HostBase::live_key(Machine& machine) {
  // No key will ever come, so the screen stays as it is: the 'end' shots are
  // taken now, and shots asked for later are still taken, at their times,
  // before the run stops.
  const Micros stopped = machine.now_us();
  impl_->write_end_shots(options_.shots, machine);
  while (impl_->next_shot < impl_->timed_shots.size()) {
    machine.wait_until(*impl_->timed_shots[impl_->next_shot].at_us);
    on_time(machine);
  }
  impl_->stopped_at_us = stopped;
  throw RunStopped{3, "the key script is used up and the program waits for a key (at " +
                          std::to_string(stopped / 1000) + " ms)"};
}

bool HostBase::finish(Machine& machine, int exit_code) {
  const Micros end_us = impl_->stopped_at_us.value_or(machine.now_us());
  // A run stopped for want of a key took its 'end' shots at the stop.
  if (!impl_->stopped_at_us) impl_->write_end_shots(options_.shots, machine);
  for (; impl_->next_shot < impl_->timed_shots.size(); ++impl_->next_shot) {
    const Shot& shot = impl_->timed_shots[impl_->next_shot];
    impl_->fail("shot " + shot.file + " at " + std::to_string(*shot.at_us / 1000) +
                " ms not written: the run ended at " + std::to_string(end_us / 1000) + " ms");
  }
  if (impl_->trace.is_open()) {
    impl_->trace.record(end_us, "exit", {{"code", exit_code}});
    std::string error;
    if (!impl_->trace.close(error)) impl_->fail(error);
  }
  if (machine.trace == &impl_->trace) machine.trace = nullptr;
  if (!options_.audio_file.empty()) {
    std::string error;
    const std::vector<std::int16_t> samples = synthesize(machine.speaker.history(), end_us);
    if (!write_wav(options_.audio_file, samples, SpeakerSynth::kSampleRate, error))
      impl_->fail(error);
  }
  return impl_->files_ok;
}

}  // namespace pc::host
