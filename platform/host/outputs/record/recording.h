// One recording of a run, from its start to its end, on the Machine's
// emulated time: what --record makes for the whole run, and what the
// window's recording key makes between two presses.
//
// In:  the Machine at the recording's start, at each refresh start (the start
//      address just latched, so a scan-out shows what the display shows) and
//      at the end.
// Out: frames and sound for a Recorder (on its own thread), and progress
//      lines on standard error when asked for.
// Timing: by default a video has each refresh as one frame at its exact
// emulated moment (70.086 Hz). With a rate N (chosen, or the GIF's default,
// record_format.h), frame k is the picture the display shows at k/N s after
// the start: the picture of the last refresh that began at or before that
// moment.
// The end: when the program leaves a screen that no refresh showed (wave's
// exit screen is drawn just before it ends), that screen is a frame at the
// end and the refreshes go on showing it for kEndHoldUs more, as the window
// keeps showing it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/host/formats/record_format.h"
#include "platform/host/outputs/record/record_part.h"
#include "platform/host/outputs/record/recorder_thread.h"

namespace pc {
class Machine;
}

namespace pc::host {

class Recording final {
 public:
  static constexpr Micros kEndHoldUs = 2'000'000;

  explicit Recording(RecordingSettings settings);
  ~Recording();

  // Creates the file and takes the screen as the first frame. False (with
  // `error` saying why) when the file cannot be made.
  bool start(Machine& machine, std::string& error);
  void on_refresh(Machine& machine);
  // No more frames come after this (the run stops for want of keys; the
  // screen stays as it is).
  void stop() { stopped_ = true; }
  // Writes the rest, the run having ended at `end_us`, and closes the file.
  // False (with `error` saying why) when anything could not be written.
  bool finish(Machine& machine, Micros end_us, std::string& error);

  const std::string& file() const { return settings_.file; }
  bool recording() const { return started_; }

 private:
  void take(const Picture& picture, Micros at_us);
  void emit_ticks_before(Micros t_us);
  Micros tick_us(std::uint64_t k) const;
  void report_progress(Micros now_us, bool last);

  RecordingSettings settings_;
  std::unique_ptr<RecorderThread> recorder_;
  bool started_ = false;
  bool stopped_ = false;
  Micros start_us_ = 0;

  Picture scratch_;
  Picture shown_;  // the last picture taken: what the display shows now
  Micros shown_us_ = 0;
  std::uint64_t next_tick_ = 0;  // with a chosen rate: the next frame to give
  std::uint64_t frames_ = 0;

  using WallClock = std::chrono::steady_clock;
  WallClock::time_point wall_start_{};
  WallClock::time_point next_report_{};
  bool reported_ = false;
};

}  // namespace pc::host
