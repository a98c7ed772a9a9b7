/*
 * Limits how often the display is looked at and holds frames back while an answer is due.
 * frame_sent starts the wait, and answered or the deadline ends it; look_due checks the deadline
 * through awaiting.
 */
#include "platform/host/terminal/frame_pacer.h"

#include "platform/host/terminal/tmux_pane.h"

namespace pc::host {
namespace {

constexpr auto kTextFrameInterval = std::chrono::milliseconds(10);
constexpr auto kPictureFrameInterval = std::chrono::milliseconds(20);

}  // namespace

void FramePacer::frame_sent(std::string& out, Clock::time_point now, bool tmux) {
  if (!asking_) return;
  if (tmux)
    append_passthrough("\x1b[c", out);
  else
    out += "\x1b[c";
  awaiting_ = true;
  deadline_ = now + std::chrono::seconds(1);
}

bool FramePacer::look_due(Clock::time_point now, bool picture) {
  if (now - last_look_ < (picture ? kPictureFrameInterval : kTextFrameInterval)) return false;
  last_look_ = now;
  return !awaiting(now);
}

bool FramePacer::awaiting(Clock::time_point now) {
  if (!awaiting_) return false;
  if (now < deadline_) return true;
  // No answer: this terminal does not reply to the question; stop asking.
  awaiting_ = false;
  // Misses add up over the pacer's life; an answer in between does not clear the count.
  if (++missed_ >= 3) asking_ = false;
  return false;
}

}  // namespace pc::host
