/*
 * Turns counted key presses into recordings, acting on them at refreshes so that each starts or
 * ends at a refresh's moment. recording_ is set exactly while one runs, and the run's end finishes
 * it.
 */
#include "platform/host/outputs/record/recording_key.h"

#include <iostream>

#include "platform/machine.h"

namespace pc::host {

void KeyRecording::on_refresh(Machine& machine) {
  // When a start fails recording_ stays empty, so the next press tries again.
  for (; presses_ > 0; --presses_) {
    if (recording_)
      end_recording(machine, machine.now_us());
    else
      start_recording(machine);
  }
  // One begun just above gets this refresh too: the same picture at the same moment, which
  // VideoRecorder ignores.
  if (recording_) recording_->on_refresh(machine);
}

void KeyRecording::finish(Machine& machine, const RunEnd& end) {
  if (recording_) end_recording(machine, end.end_us);
}

void KeyRecording::start_recording(Machine& machine) {
  const std::string file = settings_.next_file();
  if (file.empty()) return;  // no name could be had; next_file said why
  auto recording =
      std::make_unique<Recording>(RecordingSettings{file, settings_.size, settings_.fps, false});
  std::string error;
  if (!recording->start(machine, error)) {
    std::cerr << settings_.program << ": recording not started: " << error << '\n';
    return;
  }
  std::cerr << settings_.program << ": recording to " << recording->file() << " (" << settings_.key
            << " stops)\n";
  // Kept only once started, so end_recording() can count on an open file.
  recording_ = std::move(recording);
}

void KeyRecording::end_recording(Machine& machine, Micros end_us) {
  std::string error;
  if (recording_->finish(machine, end_us, error))
    std::cerr << settings_.program << ": recording written to " << recording_->file() << '\n';
  else
    std::cerr << settings_.program << ": recording not written: " << error << '\n';
  recording_.reset();
}

}  // namespace pc::host
