#include "platform/host/run/run.h"

#include <algorithm>

#include "platform/exit_status.h"
#include "platform/host/formats/exact_ms.h"
#include "platform/host/run/stop_signals.h"
#include "platform/services.h"

namespace pc::host {

Run::Run(std::unique_ptr<Frontend> frontend, std::vector<ScriptKey> keys, std::string program)
    : frontend_(std::move(frontend)), script_(std::move(keys)), errors_(std::move(program)) {
  frontend_->run_ = this;
}

Run::~Run() = default;

void Run::add(std::unique_ptr<RunPart> part) {
  (started_ ? joining_ : parts_).push_back(std::move(part));
}

void Run::start(Machine& machine) {
  started_ = true;
  frontend_->start(machine);
  script_.start(machine.now_us());
  for (auto& part : parts_) part->start(machine);
  on_time(machine);
}

int Run::finish(Services& services, int exit_code, bool stopped) {
  Machine& machine = services.machine;
  const int status = write_files(machine, exit_code, stopped);
  frontend_->end(machine, RunEnd{exit_code, stopped_at_us_.value_or(machine.now_us()), stopped,
                                 [&services] { dos_show_prompt(services); }});
  return status;
}

int Run::write_files(Machine& machine, int exit_code, bool stopped) {
  if (status_) return *status_;
  const RunEnd end{exit_code, stopped_at_us_.value_or(machine.now_us()), stopped, {}};
  for (auto& part : parts_) part->finish(machine, end);
  status_ = errors_.any() ? kExitFileError : exit_code;
  return *status_;
}

void Run::pass_time(Machine& machine, Micros to_us) {
  if (const int signal = StopSignals::pending())
    throw RunStopped{kExitSignalBase + signal, StopSignals::describe(signal)};
  if (const auto stop = script_.stop_due_us(); stop && machine.now_us() >= *stop)
    throw RunStopped{kExitNoMoreKeys,
                     "the key script stops the run at " + exact_ms_text(machine.now_us()) + " ms"};
  frontend_->pass_time(machine, to_us);
}

Micros Run::next_event_us(const Machine&, Micros now_us) {
  Micros next =
      std::min(script_.next_due_us().value_or(kNever), script_.stop_due_us().value_or(kNever));
  for (const auto& part : parts_) next = std::min(next, part->next_event_us(now_us));
  return next;
}

void Run::on_time(Machine& machine) {
  take_due(machine);
  frontend_->on_time(machine);
}

void Run::take_due(Machine& machine) {
  for (auto& part : parts_) part->on_time(machine);
  script_.type_due(machine);
}

void Run::on_refresh(Machine& machine) {
  for (auto& part : joining_) {
    part->start(machine);
    parts_.push_back(std::move(part));
  }
  joining_.clear();
  for (auto& part : parts_) part->on_refresh(machine);
  frontend_->on_refresh(machine);
}

void Run::want_key(Machine& machine) {
  // Keys due now first ("a +0 b": 'b' is due when 'a' arrives): waiting for
  // them would not move time.
  take_due(machine);
  while (machine.keyboard.empty()) {
    if (script_.used_up() && script_.stop_due_us()) {
      // Time passes up to the stop (pass_time() stops the run there), the
      // host's keys typed on the way.
      machine.wait_until(next_refresh_start_us(machine.now_us()));
      continue;
    }
    if (script_.used_up()) {
      std::string why;
      if (!frontend_->wait_for_key(machine, why)) stop_for_want_of_keys(machine, why);
      return;
    }
    if (const auto due = script_.next_due_us()) {
      // A frame at a time, so that a key the user types on a real-time host
      // meanwhile is taken at once; the wait types the scripted key through
      // on_time() when it is due. A key of a later look of this moment that
      // this look does not reach comes late, at the next refresh.
      const Micros now = machine.now_us();
      const Micros refresh = next_refresh_start_us(now);
      machine.wait_until(*due > now ? std::min(*due, refresh) : refresh);
      continue;
    }
    script_.type_next(machine);
  }
}

void Run::poll_key(Machine& machine) {
  take_due(machine);  // keys due now first, as in want_key()
  if (!machine.keyboard.empty()) return;
  if (script_.next_waits_for_program()) {
    script_.type_next(machine);
    return;
  }
  frontend_->poll_key(machine);
}

void Run::stop_for_want_of_keys(Machine& machine, const std::string& why) {
  // No key will ever come, so the screen stays as it is: the parts take it
  // now, and their later events (shots asked for later) still happen, at
  // their times, before the run ends.
  const Micros stopped = machine.now_us();
  for (auto& part : parts_) part->on_stop(machine);
  for (;;) {
    Micros next = kNever;
    for (const auto& part : parts_) next = std::min(next, part->next_event_us(machine.now_us()));
    if (next == kNever) break;
    if (next <= machine.now_us())
      take_due(machine);
    else
      machine.wait_until(next);
  }
  stopped_at_us_ = stopped;
  throw RunStopped{kExitNoMoreKeys, why};
}

}  // namespace pc::host
