// The default SDL audio device, opened and closed as the audio output asks:
// SDL's audio thread calls back for each buffer, which is asked of the
// output's pull (audio_device.h). While the device is closed SDL's audio part
// is down with its threads: a silent run costs nothing for sound. With no audio device (a CI
// machine) open() is false and the run is silent.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/host/window/audio_device.h"

namespace pc::host {

class AlsaReportsHeld;

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool open(int rate, int frames, Pull pull) override;
  void close() override;

 private:
  static void callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  Pull pull_;
  std::unique_ptr<AlsaReportsHeld> alsa_reports_held_;
};

}  // namespace pc::host
