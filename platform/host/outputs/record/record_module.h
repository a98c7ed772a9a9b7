// The recordings as a module (host_module.h): the codec libraries are loaded
// only by a run that records.
#pragma once

#include <memory>
#include <string>

#include "platform/host/outputs/record/recording.h"
#include "platform/host/run/run_part.h"

// The module's entry points: a --record part for `settings`, reporting to
// `errors`; the caller owns it.
extern "C" pc::host::RunPart* zel_make_recording_output(const pc::host::RecordingSettings* settings,
                                                        pc::host::FileErrors* errors);

// And a recording for a host's recording key; the caller owns it.
extern "C" pc::host::ScreenRecording* zel_make_screen_recording(
    const pc::host::RecordingSettings* settings);

namespace pc::host {

inline constexpr const char* kRecordModuleEntry = "zel_make_recording_output";
inline constexpr const char* kScreenRecordingEntry = "zel_make_screen_recording";

}  // namespace pc::host
