/*
 * Sorts the requested shots into timed ones and end ones and writes each from the machine's state
 * when its turn comes. next_ is the shared cursor: next_event_us reads the due time there, on_time
 * moves it past what is due, and finish reports whatever it never reached.
 */
#include "platform/host/outputs/shot_output.h"

#include "platform/exit_status.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/host/outputs/shot_writer.h"
#include "platform/machine.h"

namespace pc::host {

ShotOutput::ShotOutput(const std::vector<Shot>& shots, ShotProgram program, FileErrors& errors)
    : program_(std::move(program)), errors_(errors) {
  for (const Shot& shot : shots) (shot.at_us ? timed_ : at_end_).push_back(shot);
  // Stable, so shots asked for the same moment are written in the order given.
  std::stable_sort(timed_.begin(), timed_.end(),
                   [](const Shot& a, const Shot& b) { return *a.at_us < *b.at_us; });
}

Micros ShotOutput::next_event_us(Micros) const {
  return next_ < timed_.size() ? *timed_[next_].at_us : kNever;
}

void ShotOutput::on_time(Machine& machine) {
  // With shots at 1000 and 2000 us and the clock at 2500, both are written now, from the same
  // screen. A failed write still advances next_, so it is not tried again.
  for (; next_ < timed_.size() && *timed_[next_].at_us <= machine.now_us(); ++next_) {
    std::string error;
    if (!write_shot(timed_[next_].file, machine, program_, error)) errors_.add(error);
  }
}

void ShotOutput::on_stop(Machine& machine) { write_end_shots(machine); }

void ShotOutput::finish(Machine& machine, const RunEnd& end) {
  write_end_shots(machine);
  // A run that a signal or a closed window stopped ends with that status:
  // the shots it did not reach are said, not failures of their files.
  const bool stopped_from_outside = end.stopped && end.exit_code > kExitSignalBase;
  for (; next_ < timed_.size(); ++next_) {
    const Shot& shot = timed_[next_];
    const std::string message = "shot " + shot.file + " at " + std::to_string(*shot.at_us / 1000) +
                                " ms not written: the run ended at " +
                                std::to_string(end.end_us / 1000) + " ms";
    if (stopped_from_outside)
      errors_.note(message);
    else
      errors_.add(message);
  }
}

void ShotOutput::write_end_shots(const Machine& machine) {
  // on_stop may have written these already; finish must not replace them with a later screen.
  if (end_written_) return;
  end_written_ = true;
  for (const Shot& shot : at_end_) {
    std::string error;
    if (!write_shot(shot.file, machine, program_, error)) errors_.add(error);
  }
}

}  // namespace pc::host
