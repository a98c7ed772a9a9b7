// Shift+F12 in the window: each press starts or ends a recording. The
// recordings' part is added to the run (and loaded) at the first press; each
// recording's name is the next free numbered one, taken exclusively and held
// until the next.
#pragma once

#include <optional>
#include <string>

#include "platform/host/formats/record_format.h"
#include "platform/host/options/options.h"
#include "platform/host/outputs/record/record_part.h"
#include "platform/host/window/screenshots.h"

namespace pc::host {

class Player;
class Run;

class WindowRecording {
 public:
  WindowRecording(const LaunchOptions& options, const std::string& program)
      : program_(program), size_(options.record_size), fps_(options.record_fps) {}

  // A press; from the first on, the run cannot go back (`player`).
  void press(Run& run, Player& player);

 private:
  const std::string& program_;
  const std::optional<RecordSize> size_;
  const std::optional<int> fps_;
  RecordingKey* key_ = nullptr;  // the run's, from the first press on
  TakenName name_;               // the name of its latest recording
};

}  // namespace pc::host
