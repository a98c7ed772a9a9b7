// In the recordings' module: makes the --record part and the recordings of a
// host's key for the program.
#include "platform/host/outputs/record/record_module.h"

#include "platform/host/outputs/record/recording.h"
#include "platform/host/outputs/record/recording_output.h"

extern "C" pc::host::RunPart* zel_make_recording_output(const pc::host::RecordingSettings* settings,
                                                        pc::host::FileErrors* errors) {
  return new pc::host::RecordingOutput(*settings, *errors);
}

extern "C" pc::host::ScreenRecording* zel_make_screen_recording(
    const pc::host::RecordingSettings* settings) {
  return new pc::host::Recording(*settings);
}
