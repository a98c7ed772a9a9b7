#include "platform/host/outputs.h"

#include <memory>

#include "platform/host/shot_output.h"
#include "platform/host/trace_output.h"
#include "platform/host/wav_output.h"

namespace pc::host {

void add_outputs(Run& run, const LaunchOptions& options) {
  // In this order at the end: the 'end' shots, the trace's exit, the audio.
  if (!options.shots.empty())
    run.add(std::make_unique<ShotOutput>(options.shots,
                                         ShotProgram{options.program_name, options.program_version},
                                         run.file_errors()));
  if (!options.trace_file.empty())
    run.add(std::make_unique<TraceOutput>(options.trace_file, run.file_errors()));
  if (!options.audio_file.empty())
    run.add(std::make_unique<WavOutput>(options.audio_file, run.file_errors()));
}

}  // namespace pc::host
