// The speaker through the page's Web Audio.
//
// In:  the Speaker's tone history and the emulated time up to which the host
//      is about to let time pass.
// Out: 48 kHz mono float samples, rendered by SpeakerSynth (band-limited,
//      ramped edges, real pitch at any --speed), handed to the page in chunks
//      of about 20 ms, which it schedules back to back.
// As in the window, a stretch of sound is rendered when the stretch begins.
// While the sound is off (before the user's first gesture, or turned off, or
// the tab hidden) the samples are rendered and dropped, so the synthesizer
// keeps its phase and the sound comes back in step.
#pragma once

#include <vector>

#include "platform/clock.h"
#include "platform/host/sound/speaker_synth.h"
#include "platform/speaker.h"

namespace pc::host {

class WebAudio {
 public:
  static constexpr std::size_t kChunkFrames = 1024;

  explicit WebAudio(double speed) : synth_(speed) {}

  void fill_until(const std::vector<ToneChange>& history, Micros to_us);
  // Emulated time jumped ahead of the sound (a stall): the sound up to
  // `to_us` is dropped.
  void skip_until(const std::vector<ToneChange>& history, Micros to_us);

 private:
  void drop_until(const std::vector<ToneChange>& history, std::uint64_t end);

  SpeakerSynth synth_;
  std::vector<float> pending_;
  std::vector<float> scratch_;
};

}  // namespace pc::host
