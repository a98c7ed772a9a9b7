/*
 * Scans the screen out at the start, at each refresh and at the end, and hands the pictures and
 * the speaker's tone history to a recorder. Without a rate each picture goes on at once. With a
 * rate it waits in shown_ until the next picture or the end tells which ticks it covered. start()
 * must succeed first, since the other calls use the recorder and the start time it sets.
 */
#include "platform/host/outputs/record/recording.h"

#include <unistd.h>

#include <cstdio>

#include "platform/host/formats/file_endings.h"
#include "platform/machine.h"

namespace pc::host {
namespace {

// Progress only for runs long enough to wait for, a few times a second, each
// line over the last (standard error is a terminal).
constexpr auto kFirstReport = std::chrono::seconds(1);
constexpr auto kReportEvery = std::chrono::milliseconds(250);

bool same_picture(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace

Recording::Recording(RecordingSettings settings) : settings_(std::move(settings)) {}

Recording::~Recording() = default;

bool Recording::start(Machine& machine, std::string& error) {
  const std::optional<RecordFormat> format = record_format(settings_.file);
  if (!format) {
    error = "cannot record " + settings_.file + ": the name must end in " +
            endings_text(kRecordEndings);
    return false;
  }
  const RecordSize size = settings_.size.value_or(default_record_size(*format));
  // May still be empty after this; take() then passes every picture on, and the period keeps its
  // default.
  if (!settings_.fps) settings_.fps = default_record_fps(*format);
  FramePeriod period;
  if (settings_.fps) period = FramePeriod{1, *settings_.fps};
  recorder_ = std::make_unique<RecorderThread>(make_recorder(*format));
  if (!recorder_->open(settings_.file, size, period, error)) {
    recorder_.reset();
    return false;
  }
  started_ = true;
  start_us_ = machine.now_us();
  wall_start_ = WallClock::now();
  next_report_ = wall_start_ + kFirstReport;
  // The progress line rewrites itself with terminal codes, which would litter a redirected stream.
  settings_.progress = settings_.progress && isatty(STDERR_FILENO);
  scan_out(machine.vga, machine.refresh(), scratch_);
  take(scratch_, start_us_);
  return true;
}

// Counted from the start each time, so rounding never adds up: at 60 a second ticks 1, 2 and 3
// fall 16667, 33333 and 50000 us after it. Needs a rate to be set.
Micros Recording::tick_us(std::uint64_t k) const {
  const auto fps = static_cast<std::uint64_t>(*settings_.fps);
  return start_us_ + (k * 1'000'000 + fps / 2) / fps;
}

// A tick exactly at t_us is left for the picture that begins there. At 30 a second, a picture
// shown from 28536 to 42804 us gets the tick at 33333.
void Recording::emit_ticks_before(Micros t_us) {
  while (tick_us(next_tick_) < t_us) {
    recorder_->frame(shown_, tick_us(next_tick_));
    ++next_tick_;
    ++frames_;
  }
}

void Recording::take(const Picture& picture, Micros at_us) {
  if (settings_.fps) {
    // The picture shown until now covers the ticks before this moment.
    if (!shown_.pixels.empty()) emit_ticks_before(at_us);
  } else {
    recorder_->frame(picture, at_us);
    ++frames_;
  }
  // Replaced only now, as the ticks above still needed the old picture.
  shown_ = picture;
  shown_us_ = at_us;
}

void Recording::on_refresh(Machine& machine) {
  if (!started_ || stopped_) return;
  scan_out(machine.vga, machine.refresh(), scratch_);
  take(scratch_, machine.now_us());
  recorder_->audio(machine.speaker.history(), machine.now_us());
  if (settings_.progress) report_progress(machine.now_us(), false);
}

bool Recording::finish(Machine& machine, Micros end_us, std::string& error) {
  if (!started_) {
    error = "no recording was started";
    return false;
  }
  // Cleared before anything can fail, so a second finish() is refused instead of using the
  // recorder reset below.
  started_ = false;
  end_us = std::max(end_us, shown_us_);
  if (!stopped_) {
    // The screen as the program left it, when no refresh has shown it yet.
    scan_out(machine.vga, machine.refresh(), scratch_);
    if (!same_picture(scratch_, shown_)) {
      // The display goes on refreshing with it.
      take(scratch_, end_us);
      // The held screen is taken again at each refresh start before the hold's end; moving end_us
      // there lets the sound and the last ticks cover the hold too.
      const Micros hold_end_us = end_us + kEndHoldUs;
      for (std::uint64_t k = refresh_at(end_us) + 1; refresh_start_us(k) < hold_end_us; ++k)
        take(scratch_, refresh_start_us(k));
      end_us = hold_end_us;
    }
  }
  // The last picture has no successor to release its ticks. A run of exactly 1 s at 30 a second
  // gets ticks 0 to 29, as tick 30 is the end itself.
  if (settings_.fps) emit_ticks_before(end_us);
  recorder_->audio(machine.speaker.history(), end_us);
  if (settings_.progress) report_progress(end_us, true);
  const bool ok = recorder_->close(end_us, error);
  recorder_.reset();
  return ok;
}

void Recording::report_progress(Micros now_us, bool last) {
  const auto wall = WallClock::now();
  if (!last && wall < next_report_) return;
  // The last report exists to complete a line already on the terminal.
  if (last && !reported_) return;  // a short run: quiet
  next_report_ = wall + kReportEvery;
  reported_ = true;
  const double wall_s = std::chrono::duration<double>(wall - wall_start_).count();
  const double run_s = static_cast<double>(now_us - start_us_) / 1e6;
  std::fprintf(stderr, "\r\033[K%s: %llu frames, %.1f s of the run, %.1fx real time%s",
               settings_.file.c_str(), static_cast<unsigned long long>(frames_), run_s,
               wall_s > 0 ? run_s / wall_s : 0.0, last ? "\n" : "");
  std::fflush(stderr);
}

}  // namespace pc::host
