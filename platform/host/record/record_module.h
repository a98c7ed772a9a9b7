// The recordings as a module (host_module.h): the codec libraries are loaded
// only by a run that records.
#pragma once

#include <memory>
#include <string>

#include "platform/host/record/recording.h"
#include "platform/host/run_part.h"

// The module's one entry point: a --record part for `settings`, reporting to
// `errors`; the caller owns it.
extern "C" pc::host::RunPart* zel_make_recording_output(const pc::host::RecordingSettings* settings,
                                                        pc::host::FileErrors* errors);

namespace pc::host {

inline constexpr const char* kRecordModuleEntry = "zel_make_recording_output";

}  // namespace pc::host
