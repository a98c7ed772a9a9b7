// Frames at the pace the terminal shows them.
//
// The display is looked at no more often than a frame is rendered: every
// refresh at speed 1 in text mode, half of them for pictures, which cost far
// more bytes; past the speed the terminal can follow, many refreshes come
// within one interval.
//
// A picture frame is many bytes. The kernel buffers some 64 KB between the
// host and a slow terminal (a remote link), so its queue length says little:
// the terminal's answer to "ESC [ c", which it sends once it has taken
// everything before, says when it has drawn the frame. No picture frame is
// rendered while an answer is awaited, so a terminal that falls behind gets
// fewer frames, and emulated time goes on as before. A terminal that does
// not answer within a second, three times, is not asked again.
#pragma once

#include <chrono>
#include <string>

namespace pc::host {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether the terminal can answer at all (its keys are read).
  explicit FramePacer(bool can_answer) : asking_(can_answer) {}

  // A picture frame is in `out`: the question goes after it (wrapped for
  // tmux to pass on to the terminal outside, when `tmux`).
  void frame_sent(std::string& out, Clock::time_point now, bool tmux);
  // The terminal answered.
  void answered() { awaiting_ = false; }
  // True while an answer is awaited: no picture frame now.
  bool awaiting(Clock::time_point now);
  // Whether to look at the display now (`picture`: a graphics mode): the
  // interval since the last look is up, and no answer is awaited.
  bool look_due(Clock::time_point now, bool picture);
  Clock::time_point last_look() const { return last_look_; }
  // Still awaited at the end (it would land on the shell's command line).
  bool awaiting() const { return awaiting_; }

 private:
  bool asking_;
  bool awaiting_ = false;
  int missed_ = 0;
  Clock::time_point deadline_{};
  Clock::time_point last_look_{};
};

}  // namespace pc::host
