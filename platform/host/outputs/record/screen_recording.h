// A recording as a host holds it: the window's recording key starts one and
// ends it, without knowing the codecs behind it (recording.h has the one
// that is made). Where the recordings are a module, make_screen_recording
// loads it, so the window brings no codec library with it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/host/formats/record_format.h"

namespace pc {
class Machine;
}

namespace pc::host {

struct RecordingSettings {
  std::string file;                // its ending picks the format
  std::optional<RecordSize> size;  // default_record_size() when not given
  std::optional<int> fps;          // default_record_fps() when not given (nullopt: every refresh)
  bool progress = false;           // progress lines on standard error
};

class ScreenRecording {
 public:
  virtual ~ScreenRecording() = default;

  // Creates the file and takes the screen as the first frame. False (with
  // `error` saying why) when the file cannot be made.
  virtual bool start(Machine& machine, std::string& error) = 0;
  // A refresh began: the start address has just been latched.
  virtual void on_refresh(Machine& machine) = 0;
  // Writes the rest, the recording having ended at `end_us`, and closes the
  // file. False (with `error` saying why) when anything could not be written.
  virtual bool finish(Machine& machine, Micros end_us, std::string& error) = 0;
  virtual const std::string& file() const = 0;
};

// A recording with `settings`, not yet started; nullptr with `error` when
// the recordings' module does not load.
std::unique_ptr<ScreenRecording> make_screen_recording(const RecordingSettings& settings,
                                                       std::string& error);

}  // namespace pc::host
