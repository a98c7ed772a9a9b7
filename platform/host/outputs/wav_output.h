// The audio file of a run: the speaker's whole history up to the run's end,
// band-limited (speaker_synth.h), as a WAV file. Written at the end, so it is
// the same in every host.
#pragma once

#include <string>

#include "platform/host/run/run_part.h"

namespace pc::host {

class WavOutput final : public RunPart {
 public:
  WavOutput(std::string file, FileErrors& errors) : file_(std::move(file)), errors_(errors) {}

  void finish(Machine& machine, const RunEnd& end) override;

 private:
  std::string file_;
  FileErrors& errors_;
};

}  // namespace pc::host
