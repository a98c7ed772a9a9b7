// Recordings of a run: the pictures the display shows, each at its emulated
// moment, and the speaker, as one file (GIF, MP4 or WebM by the file's ending).
//
// In:  scan-out pictures (720x400 or 320x200, 0xRRGGBB) with the emulated time
//      at which each begins to show, and the speaker's tone history.
// Out: a file of one fixed picture size for the whole run, whatever the mode.
// A recorder is driven from one thread: open, then frames in time order with
// audio up to the latest frame as the run goes, then close with the run's end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/host/formats/record_format.h"
#include "platform/speaker.h"

namespace pc::host {

class Recorder {
 public:
  virtual ~Recorder() = default;

  // Creates the file. False (with `error` saying why) when it cannot.
  virtual bool open(const std::string& path, RecordSize size, FramePeriod period,
                    std::string& error) = 0;
  // The picture that shows from emulated time `at_us` until the next frame's
  // (or the end). Times increase from frame to frame.
  virtual void frame(const Picture& picture, Micros at_us) = 0;
  // The speaker up to emulated time `until_us`, from its whole history so far.
  virtual void audio(const std::vector<ToneChange>& history, Micros until_us) = 0;
  // Writes what is left, the last frame lasting until `end_us`, and closes
  // the file. False (with `error` saying why) when anything could not be
  // written since open.
  virtual bool close(Micros end_us, std::string& error) = 0;
};

std::unique_ptr<Recorder> make_recorder(RecordFormat format);

}  // namespace pc::host
