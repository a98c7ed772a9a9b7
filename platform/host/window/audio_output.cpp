/*
 * Carries tone changes from the host's thread to the sound device's thread, where they become
 * samples. hand_over() appends the new history entries and the current pace under mutex_; pull(),
 * called by the device, reads both under the same lock and has synth_ render from them. The open
 * state, handed_ and sounded_until_us_ serve only the host's side, which opens and closes the
 * device as sound comes and goes.
 */
#include "platform/host/window/audio_output.h"

#include <algorithm>
#include <chrono>

namespace pc::host {

AudioOutput::AudioOutput(double speed, std::unique_ptr<AudioDevice> device)
    : device_(std::move(device)), speed_(speed), pace_(speed), synth_(speed) {}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open() {
  device_open_ = device_->open(
      SpeakerSynth::kSampleRate, kDeviceFrames,
      [this](WallClock::time_point at, float* out, std::size_t frames) { pull(at, out, frames); });
  available_ = device_open_;
  return available_;
}

void AudioOutput::hand_over(const std::vector<ToneChange>& history, Micros until_us,
                            const RealTimePace& pace) {
  // A tone begun in an earlier call adds no new entry, so the last one tells whether it still
  // sounds; the loop also catches a tone that began and ended since then.
  bool sounds = !history.empty() && history.back().hz > 0;
  for (std::size_t i = handed_; i < history.size(); ++i) sounds = sounds || history[i].hz > 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    history_.insert(history_.end(), history.begin() + static_cast<std::ptrdiff_t>(handed_),
                    history.end());
    pace_ = pace;
    paced_ = true;
  }
  handed_ = history.size();
  if (sounds) sounded_until_us_ = until_us;
  if (!available_) return;
  if (sounds && !device_open_) {
    device_open_ = device_->open(SpeakerSynth::kSampleRate, kDeviceFrames,
                                 [this](WallClock::time_point at, float* out, std::size_t frames) {
                                   pull(at, out, frames);
                                 });
    available_ = device_open_;  // a device that went away: silence from now on
    return;
  }
  // Emulated time over speed gives wall time: at speed 2, 4,000,000 silent microseconds are 2 s,
  // just enough to close.
  const auto silent_for = std::chrono::duration<double, std::micro>(
      static_cast<double>(until_us - std::min(until_us, sounded_until_us_)) / speed_);
  if (!sounds && device_open_ && silent_for >= kLinger) {
    device_->close();
    device_open_ = false;
  }
}

void AudioOutput::pull(WallClock::time_point at, float* out, std::size_t frames) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!paced_) {
    std::fill(out, out + frames, 0.0f);
    return;
  }
  // The sample due to start playing now: that of one device buffer ago.
  const std::uint64_t now = synth_.samples_until(pace_.emulated_at(at));
  // The clamp keeps the unsigned subtraction from wrapping: now 10000 gives 9488, now 300 gives 0.
  const std::uint64_t start = now > kDeviceFrames ? now - kDeviceFrames : 0;
  const std::uint64_t position = synth_.samples_rendered();
  if (synth_.silent_until(history_, start + frames)) {
    // Silence: the card's clock and ours come together again at no cost.
    synth_.skip_to(history_, start);
  } else if (position + 2 * frames < start) {
    // With start 9488 and 512 frames, a position below 8464 skips ahead and one above 10000 plays
    // silence; between them rendering simply runs on, which absorbs small jitter.
    synth_.skip_to(history_, start);  // behind (a stall, a device just opened)
  } else if (position > start + frames) {
    std::fill(out, out + frames, 0.0f);  // the card runs fast: let our clock catch up
    return;
  }
  synth_.render(history_, out, frames);
}

void AudioOutput::pause() {
  if (device_open_) device_->close();
  device_open_ = false;
}

void AudioOutput::start_afresh() {
  // Closed before the lock is taken: close() lets no pull outlive it, and a running pull needs
  // mutex_.
  pause();
  const std::lock_guard<std::mutex> lock(mutex_);
  history_.clear();
  paced_ = false;
  synth_ = SpeakerSynth(speed_);
  handed_ = 0;
  sounded_until_us_ = 0;
}

void AudioOutput::close() {
  if (device_open_) device_->close();
  device_open_ = false;
  available_ = false;
}

}  // namespace pc::host
