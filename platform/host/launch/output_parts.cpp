#include "platform/host/launch/output_parts.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/host/outputs/record/record_part.h"
#include "platform/host/outputs/shot_output.h"
#include "platform/host/outputs/trace_output.h"
#include "platform/host/outputs/wav_output.h"

namespace pc::host {
namespace {

void add_recording(Run& run, const LaunchOptions& options, bool headless) {
  // The codec libraries come with the recordings' part, loaded only now.
  std::string error;
  if (auto part = make_recording_output(
          RecordingSettings{options.record_file, options.record_size, options.record_fps, headless},
          run.file_errors(), error))
    run.add(std::move(part));
  else
    run.file_errors().add("cannot record " + options.record_file + ": " + error);
}

}  // namespace

void add_outputs(Run& run, const LaunchOptions& options, bool headless) {
  // The run finishes them in the order they are added: the recording first,
  // so that one that failed (a full disk) has given its space back before
  // the others are written, then the rest in the table's order.
  if (!options.record_file.empty()) add_recording(run, options, headless);
  for (const OptionRow* output : output_table()) {
    std::vector<std::string> files;
    output->files(options, files);
    if (files.empty()) continue;
    switch (*output->output) {
      case OutputKind::kShot:
        run.add(std::make_unique<ShotOutput>(
            options.shots, ShotProgram{options.program_name, options.program_version},
            run.file_errors()));
        break;
      case OutputKind::kTrace:
        run.add(std::make_unique<TraceOutput>(options.trace_file, options.program_name,
                                              run.file_errors()));
        break;
      case OutputKind::kAudio:
        run.add(std::make_unique<WavOutput>(options.audio_file, run.file_errors()));
        break;
      case OutputKind::kRecording:
        break;  // added first
    }
  }
}

}  // namespace pc::host
