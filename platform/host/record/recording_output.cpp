/*
 * Carries a recording through a run and, when headless, turns SIGINT or SIGTERM into an orderly
 * stop. The handler installed by start() only sets a flag; on_refresh() sees it, gives the signals
 * back and throws RunStopped, leaving finish() to complete the file.
 */
#include "platform/host/record/recording_output.h"

#include <atomic>

#include "platform/machine.h"

namespace pc::host {

namespace {

constexpr int kExitFileError = 4;
constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as the window's

std::atomic<bool> interrupted{false};

void on_interrupt(int) { interrupted.store(true); }

}  // namespace

RecordingOutput::~RecordingOutput() { restore_signals(); }

void RecordingOutput::start(Machine& machine) {
  std::string error;
  if (!recording_.start(machine, error)) throw RunStopped{kExitFileError, error};
  if (headless_) {
    // Cleared before the handlers go in, so that a signal from an earlier run cannot stop this
    // one.
    interrupted.store(false);
    struct sigaction take {};
    take.sa_handler = on_interrupt;
    sigemptyset(&take.sa_mask);
    sigaction(SIGINT, &take, &old_int_);
    sigaction(SIGTERM, &take, &old_term_);
    signals_taken_ = true;
  }
}

void RecordingOutput::on_refresh(Machine& machine) {
  if (signals_taken_ && interrupted.load()) {
    restore_signals();  // a second Ctrl-C ends the process as usual
    throw RunStopped{kExitInterrupted, "interrupted; the recording is written up to here"};
  }
  recording_.on_refresh(machine);
}

void RecordingOutput::finish(Machine& machine, const RunEnd& end) {
  restore_signals();
  if (!recording_.recording()) return;
  std::string error;
  if (!recording_.finish(machine, end.end_us, error)) errors_.add(error);
}

void RecordingOutput::restore_signals() {
  // finish(), on_refresh() and the destructor all come here; only the first call after start()
  // restores the handlers.
  if (!signals_taken_) return;
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGTERM, &old_term_, nullptr);
  signals_taken_ = false;
}

}  // namespace pc::host
