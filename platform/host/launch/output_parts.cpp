#include "platform/host/launch/output_parts.h"

#include <memory>
#include <string>
#include <vector>

#ifdef ZEL_RECORD_MODULE
#include "platform/host/modules/host_module.h"
#include "platform/host/outputs/record/record_module.h"
#elif ZEL_HAVE_RECORDING
#include "platform/host/outputs/record/recording.h"
#include "platform/host/outputs/record/recording_output.h"
#endif
#include "platform/host/outputs/record/screen_recording.h"
#include "platform/host/outputs/shot_output.h"
#include "platform/host/outputs/trace_output.h"
#include "platform/host/outputs/wav_output.h"

namespace pc::host {
namespace {

void add_recording(Run& run, const LaunchOptions& options, bool headless) {
#if defined(ZEL_RECORD_MODULE) || ZEL_HAVE_RECORDING
  const RecordingSettings settings{options.record_file, options.record_size, options.record_fps,
                                   headless};
#endif
#ifdef ZEL_RECORD_MODULE
  // The codec libraries come with the module, loaded only now.
  std::string error;
  using Make = RunPart* (*)(const RecordingSettings*, FileErrors*);
  if (auto make =
          reinterpret_cast<Make>(host_module_symbol(ZEL_RECORD_MODULE, kRecordModuleEntry, error)))
    run.add(std::unique_ptr<RunPart>(make(&settings, &run.file_errors())));
  else
    run.file_errors().add("cannot record " + options.record_file + ": " + error);
#elif ZEL_HAVE_RECORDING
  run.add(std::make_unique<RecordingOutput>(settings, run.file_errors()));
#else
  (void)headless;
  run.file_errors().add("cannot record " + options.record_file +
                        ": recordings are not built into this program");
#endif
}

}  // namespace

void add_outputs(Run& run, const LaunchOptions& options, bool headless) {
  // In the table's order, which is the order the run finishes them in.
  for (const OutputOption& output : output_table()) {
    std::vector<std::string> files;
    output.files(options, files);
    if (files.empty()) continue;
    switch (output.kind) {
      case OutputKind::kShot:
        run.add(std::make_unique<ShotOutput>(
            options.shots, ShotProgram{options.program_name, options.program_version},
            run.file_errors()));
        break;
      case OutputKind::kTrace:
        run.add(std::make_unique<TraceOutput>(options.trace_file, run.file_errors()));
        break;
      case OutputKind::kAudio:
        run.add(std::make_unique<WavOutput>(options.audio_file, run.file_errors()));
        break;
      case OutputKind::kRecording:
        add_recording(run, options, headless);
        break;
    }
  }
}

#ifdef ZEL_RECORD_MODULE
// The recordings' module is loaded for a host's recording key too (where they
// are linked in, host_record has this function).
std::unique_ptr<ScreenRecording> make_screen_recording(const RecordingSettings& settings,
                                                       std::string& error) {
  using Make = ScreenRecording* (*)(const RecordingSettings*);
  if (auto make = reinterpret_cast<Make>(
          host_module_symbol(ZEL_RECORD_MODULE, kScreenRecordingEntry, error)))
    return std::unique_ptr<ScreenRecording>(make(&settings));
  return nullptr;
}
#endif

}  // namespace pc::host
