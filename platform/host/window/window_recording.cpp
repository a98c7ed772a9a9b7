/*
 * Builds the recording key on the first press, gives it to the run and passes that press and later
 * ones on to it. A failed build leaves key_ null, so the next press tries again.
 */
#include "platform/host/window/window_recording.h"

#include <iostream>
#include <memory>
#include <utility>

#include "platform/host/run/player.h"
#include "platform/host/run/run.h"

namespace pc::host {

void WindowRecording::press(Run& run, Player& player) {
  if (key_ == nullptr) {
    // None taken: no recording, and why.
    auto next_file = [this] {
      std::string error;
      if (take_numbered_name(name_, "", program_, ".mp4", error)) return shown_path(name_.path());
      std::cerr << program_ << ": recording not started: " << error << '\n';
      return std::string();
    };
    std::string error;
    std::unique_ptr<RecordingKey> key =
        make_recording_key({program_, std::move(next_file), size_, fps_, "Shift+F12"}, error);
    if (!key) {
      std::cerr << program_ << ": recording not started: " << error << '\n';
      return;
    }
    // Taken before the move below empties key; from then on the run owns the object.
    key_ = key.get();
    player.refuse_back("no step back while a recording is made");
    run.add(std::move(key));
  }
  key_->press();
}

}  // namespace pc::host
