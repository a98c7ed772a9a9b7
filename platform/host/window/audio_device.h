// A sound card as the audio output sees it: opened for a sample rate and a
// buffer size, it asks for each buffer of samples from a thread of its own,
// telling when that buffer starts to play. SdlAudioDevice (sdl_audio_device.h)
// is the real one; tests give a device of their own with a clock of its own.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/host/run/real_time.h"

namespace pc::host {

class AudioDevice {
 public:
  using WallClock = RealTimePace::WallClock;
  // Fills `frames` mono samples that start to play at wall time `at`.
  using Pull = std::function<void(WallClock::time_point at, float* out, std::size_t frames)>;

  virtual ~AudioDevice() = default;

  // Opens the device for `rate` Hz mono float samples, `frames` to a buffer;
  // `pull` is called for each buffer until close(). False when there is none.
  virtual bool open(int rate, int frames, Pull pull) = 0;
  // No pull is running or comes after it returns.
  virtual void close() = 0;
};

}  // namespace pc::host
