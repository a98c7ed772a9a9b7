// The speaker through the sound card.
//
// In:  the Speaker's tone history as emulated time passes, and where emulated
//      time lies on the wall clock (real_time.h).
// Out: 48 kHz mono float samples, rendered by SpeakerSynth (band-limited,
//      ramped edges, real pitch at any --speed) for each buffer the device
//      asks for (audio_device.h).
// Nothing the program does can change the speaker before the stretch of time
// the host is about to let pass ends, so the history is settled up to the
// wall clock whenever the host keeps in step. A buffer that starts to play at
// wall time w holds the sound of the one device buffer before w: a change of
// tone is heard one device buffer after its moment, and every sample of the
// buffer is known when it is asked for. Only the stretches around the
// speaker's changes are synthesised, and the device is open only while the
// speaker sounds or has sounded within kLinger: a silent program costs the
// sound card, and SDL's audio thread, nothing. With no audio device (a CI
// machine) the run is silent.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/host/run/real_time.h"
#include "platform/host/sound/speaker_synth.h"
#include "platform/host/window/audio_device.h"
#include "platform/speaker.h"

namespace pc::host {

class AudioOutput {
 public:
  using WallClock = RealTimePace::WallClock;

  static constexpr int kDeviceFrames = 512;  // the device's buffer: 10.7 ms
  // Silence after which the device is closed, and the wall time it may take
  // to open it again when the speaker next sounds.
  static constexpr auto kLinger = std::chrono::seconds(2);

  AudioOutput(double speed, std::unique_ptr<AudioDevice> device);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the device, to learn whether there is one; false (silently) when
  // there is none.
  bool open();

  // Emulated time is about to pass to `until_us`, on the wall clock as
  // `pace` says: the history up to there is settled. Opens the device when
  // the speaker sounds, closes it after kLinger of silence.
  void hand_over(const std::vector<ToneChange>& history, Micros until_us, const RealTimePace& pace);
  void close();
  // The run is paused: the device closes (it opens again when the speaker
  // next sounds).
  void pause();
  // A fresh run on a Machine powered on anew: its speaker's history from the
  // start.
  void start_afresh();

  bool device_open() const { return device_open_; }

 private:
  // The device's thread: `frames` samples that start to play at `at`.
  void pull(WallClock::time_point at, float* out, std::size_t frames);

  std::unique_ptr<AudioDevice> device_;
  double speed_;
  bool available_ = false;
  bool device_open_ = false;
  std::size_t handed_ = 0;       // history entries handed over
  Micros sounded_until_us_ = 0;  // the end of the last stretch with sound

  std::mutex mutex_;  // what the device's thread reads, below
  std::vector<ToneChange> history_;
  RealTimePace pace_;
  bool paced_ = false;
  SpeakerSynth synth_;
};

}  // namespace pc::host
