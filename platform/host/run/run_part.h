// A part of a run that every host carries, whatever shows the picture: the
// shots, the trace, the audio file, a recording. The Run (run.h) hands each
// part the Machine's moments in a fixed order, parts first and the host last.
#pragma once

#include <iostream>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/host/run/frontend.h"

namespace pc {
class Machine;
}

namespace pc::host {

// The files of a run that could not be written: each is reported on standard
// error at once, as one line naming the program, and the run's exit status
// becomes 4 when any was.
class FileErrors {
 public:
  explicit FileErrors(std::string program) : program_(std::move(program)) {}

  void add(const std::string& message) {
    std::cerr << program_ << ": " << message << '\n';
    any_ = true;
  }
  // A file not written that is no failure (a shot later than a stopped run's
  // end): said in the same way, the status left alone.
  void note(const std::string& message) const { std::cerr << program_ << ": " << message << '\n'; }
  bool any() const { return any_; }

 private:
  std::string program_;
  bool any_ = false;
};

class RunPart {
 public:
  virtual ~RunPart() = default;

  // The Machine is powered on; the program has not started.
  virtual void start(Machine&) {}

  // The next emulated time after `now_us` at which the part wants on_time();
  // kNever when none.
  virtual Micros next_event_us(Micros /*now_us*/) const { return kNever; }
  virtual void on_time(Machine&) {}

  // A refresh began: the start address has just been latched, so the display
  // shows what a scan-out now gives.
  virtual void on_refresh(Machine&) {}

  // The run stops for want of keys: the screen stays as it is now. The Run
  // then lets time pass up to the parts' later events before it ends.
  virtual void on_stop(Machine&) {}

  // The run is over: write what is left. (Parts that write files report
  // failures to the run's FileErrors, which they are given when made.)
  virtual void finish(Machine&, const RunEnd&) {}
};

}  // namespace pc::host
