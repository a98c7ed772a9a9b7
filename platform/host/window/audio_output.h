// The speaker through the sound card.
//
// In:  the Speaker's tone history and the emulated time up to which the host
//      is about to let time pass.
// Out: 48 kHz mono float samples queued on an SDL audio device, rendered by
//      SpeakerSynth (band-limited, ramped edges, real pitch at any --speed).
// Nothing the program does can change the speaker before the time a wait
// ends, so the host queues a stretch of sound when the stretch begins and the
// card plays it while the host sleeps through it. A short cushion of silence
// in front keeps the card fed across the gaps between stretches; the sound is
// late by that cushion and the card's buffer, about one refresh in all. With
// no audio device (a CI machine, SDL_AUDIODRIVER=dummy) the run is silent.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/host/sound/speaker_synth.h"
#include "platform/speaker.h"

namespace pc::host {

class AlsaReportsHeld;

class AudioOutput {
 public:
  static constexpr int kDeviceFrames = 256;   // the card's buffer: 5.3 ms
  static constexpr int kCushionFrames = 384;  // queued ahead: 8 ms

  explicit AudioOutput(double speed);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device; false (silently) when there is none.
  bool open();

  // Queues the sound of emulated time up to `to_us`.
  void fill_until(const std::vector<ToneChange>& history, Micros to_us);
  // The wall clock and emulated time came apart (the process stalled): the
  // sound up to `to_us` is dropped and the queue starts afresh.
  void skip_until(const std::vector<ToneChange>& history, Micros to_us);
  void close();

 private:
  void prime();

  SDL_AudioDeviceID device_ = 0;
  SpeakerSynth synth_;
  std::vector<float> buffer_;
  std::unique_ptr<AlsaReportsHeld> alsa_reports_held_;
};

}  // namespace pc::host
