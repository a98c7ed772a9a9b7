// --record=FILE: the whole run as a recording (recording.h), in every host.
// The file is made when the run starts, so that a name that cannot be
// written ends the run at once (exit status 4) instead of after it.
//
// Headless, nothing else stops the run on Ctrl-C or SIGTERM, and a video cut
// off mid-file cannot be played: there the part takes both signals while it
// records and ends the run at the next refresh (status 130), so that the
// recording up to then is written whole.
#pragma once

#include <csignal>

#include "platform/host/record/recording.h"
#include "platform/host/run_part.h"

namespace pc::host {

class RecordingOutput final : public RunPart {
 public:
  RecordingOutput(RecordingSettings settings, bool headless, FileErrors& errors)
      : recording_(std::move(settings)), headless_(headless), errors_(errors) {}
  ~RecordingOutput() override;

  void start(Machine& machine) override;
  void on_refresh(Machine& machine) override;
  void on_stop(Machine&) override { recording_.stop(); }
  void finish(Machine& machine, const RunEnd& end) override;

 private:
  void restore_signals();

  Recording recording_;
  bool headless_;
  FileErrors& errors_;
  bool signals_taken_ = false;
  struct sigaction old_int_ {
  }, old_term_{};
};

}  // namespace pc::host
