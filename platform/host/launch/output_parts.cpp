#include "platform/host/launch/output_parts.h"

#include <memory>

#include "platform/host/outputs/record/record_part.h"
#include "platform/host/outputs/shot_output.h"
#include "platform/host/outputs/trace_output.h"
#include "platform/host/outputs/wav_output.h"

namespace pc::host {

void add_outputs(Run& run, const LaunchOptions& options, bool headless) {
  // In this order at the end: the 'end' shots, the trace's exit, the audio,
  // the recording (the longest to finish).
  if (!options.shots.empty())
    run.add(std::make_unique<ShotOutput>(options.shots,
                                         ShotProgram{options.program_name, options.program_version},
                                         run.file_errors()));
  if (!options.trace_file.empty())
    run.add(std::make_unique<TraceOutput>(options.trace_file, run.file_errors()));
  if (!options.audio_file.empty())
    run.add(std::make_unique<WavOutput>(options.audio_file, run.file_errors()));
  if (!options.record_file.empty()) {
    // The codec libraries come with the recordings' part, loaded only now.
    std::string error;
    if (auto part =
            make_recording_output(RecordingSettings{options.record_file, options.record_size,
                                                    options.record_fps, headless},
                                  run.file_errors(), error))
      run.add(std::move(part));
    else
      run.file_errors().add("cannot record " + options.record_file + ": " + error);
  }
}

}  // namespace pc::host
