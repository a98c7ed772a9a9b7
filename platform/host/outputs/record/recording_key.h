// A host's recording key as a part of the run (record_part.h): a press
// starts a Recording (recording.h) to the next fresh file, from the next
// refresh on, and the next press ends it; the run's end ends the one under
// way. Each start and end is one line on standard error, naming the file. A
// recording that cannot be made or written is said there too, and the run
// goes on: these are the user's recordings, not the run's outputs.
#pragma once

#include <memory>

#include "platform/host/outputs/record/record_part.h"
#include "platform/host/outputs/record/recording.h"

namespace pc::host {

class KeyRecording final : public RecordingKey {
 public:
  explicit KeyRecording(RecordingKeySettings settings) : settings_(std::move(settings)) {}

  // Presses count: two read between refreshes (a host reading its events
  // late) end one recording and start the next.
  void press() override { ++presses_; }
  void on_refresh(Machine& machine) override;
  void finish(Machine& machine, const RunEnd& end) override;

 private:
  void start_recording(Machine& machine);
  void end_recording(Machine& machine, Micros end_us);

  RecordingKeySettings settings_;
  std::unique_ptr<Recording> recording_;  // while one runs
  int presses_ = 0;                       // not acted on yet
};

}  // namespace pc::host
