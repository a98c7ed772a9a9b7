// In the recordings' part: its entry, the makers of its run parts.
#include "platform/host/outputs/record/record_part.h"

#include "platform/host/outputs/record/recording_key.h"
#include "platform/host/outputs/record/recording_output.h"

namespace pc::host {
namespace {

std::unique_ptr<RunPart> make_output(const RecordingSettings& settings, FileErrors& errors) {
  return std::make_unique<RecordingOutput>(settings, errors);
}

std::unique_ptr<RecordingKey> make_key(RecordingKeySettings settings) {
  return std::make_unique<KeyRecording>(std::move(settings));
}

}  // namespace

const RecordPart kRecordings{make_output, make_key};

}  // namespace pc::host

ZEL_OPTIONAL_PART(record, pc::host::kRecordPart, pc::host::kRecordings)
