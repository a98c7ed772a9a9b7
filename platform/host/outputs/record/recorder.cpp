/*
 * Picks the recorder: GIF has a class of its own, and every other format goes to VideoRecorder
 * with its format.
 */
#include "platform/host/outputs/record/recorder.h"

#include "platform/host/outputs/record/gif_recorder.h"
#include "platform/host/outputs/record/video_recorder.h"

namespace pc::host {

std::unique_ptr<Recorder> make_recorder(RecordFormat format) {
  if (format == RecordFormat::kGif) return std::make_unique<GifRecorder>();
  return std::make_unique<VideoRecorder>(format);
}

}  // namespace pc::host
