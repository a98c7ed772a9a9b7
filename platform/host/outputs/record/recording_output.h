// --record=FILE: the whole run as a recording (recording.h), in every host.
// The file is made when the run starts, so that a name that cannot be
// written ends the run at once (exit status 4) instead of after it. A run
// ended by a stop signal (stop_signals.h) or a closed window still finishes
// the file, so the recording up to then plays.
#pragma once

#include "platform/host/outputs/record/recording.h"
#include "platform/host/run/run_part.h"

namespace pc::host {

class RecordingOutput final : public RunPart {
 public:
  RecordingOutput(RecordingSettings settings, FileErrors& errors)
      : recording_(std::move(settings)), errors_(errors) {}

  void start(Machine& machine) override;
  void on_refresh(Machine& machine) override { recording_.on_refresh(machine); }
  void on_stop(Machine&) override { recording_.stop(); }
  void finish(Machine& machine, const RunEnd& end) override;

 private:
  Recording recording_;
  FileErrors& errors_;
};

}  // namespace pc::host
