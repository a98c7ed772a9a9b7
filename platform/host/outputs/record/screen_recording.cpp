// Where the recordings are linked in: a host's recording key makes one here.
#include "platform/host/outputs/record/screen_recording.h"

#include "platform/host/outputs/record/recording.h"

namespace pc::host {

std::unique_ptr<ScreenRecording> make_screen_recording(const RecordingSettings& settings,
                                                       std::string&) {
  return std::make_unique<Recording>(settings);
}

}  // namespace pc::host
