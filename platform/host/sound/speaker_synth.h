// The PC speaker as sound: its tone history in, 48 kHz mono samples out.
//
// In:  the Speaker's history (each change of tone with its emulated time).
// Out: float samples in [-1, 1], sample n standing for emulated time
//      n / 48000 s x speed.
// The speaker cone pushed by the timer gives a square wave. A naive square
// aliases badly at 48 kHz (a 9 kHz tone has its 5th harmonic far above
// Nyquist), so each edge is smoothed with a polynomial band-limited step
// (PolyBLEP). Switching the tone on or off ramps the level over a fraction of
// a millisecond so that the edges do not click; a change of pitch keeps the
// phase. Rendering is incremental: a real-time host asks for the next N
// samples as it goes; synthesize() renders the whole run for the WAV file.
// The samples between two changes go in one run, and a run of silence is
// filled without synthesis, so a silent speaker costs next to nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace pc::host {

class SpeakerSynth {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr double kLevel = 0.3;    // full-scale fraction of a playing tone
  static constexpr double kRampUs = 500;   // on/off ramp
  static constexpr double kMaxHz = 20000;  // above: inaudible, rendered as silence

  // `speed`: emulated microseconds per real microsecond (--speed).
  explicit SpeakerSynth(double speed = 1.0) : speed_(speed) {}

  // The next `count` samples. Changes in `history` up to each sample's time
  // apply in order; changes that arrive late (with a time already rendered)
  // apply at the next sample.
  void render(const std::vector<ToneChange>& history, float* out, std::size_t count);

  // Whether the samples from the next one up to (not including) sample `end`
  // are all silence: no tone plays or fades, none starts before.
  bool silent_until(const std::vector<ToneChange>& history, std::uint64_t end) const;
  // Goes on from sample `n` without rendering what lies between (a real-time
  // host whose sound card's clock and its own came apart): the tone then in
  // force fades in from there. Back only over silence.
  void skip_to(const std::vector<ToneChange>& history, std::uint64_t n);

  std::uint64_t samples_rendered() const { return position_; }
  // The emulated time of sample n.
  Micros sample_time_us(std::uint64_t n) const;
  // The number of samples that cover emulated time [0, t_us).
  std::uint64_t samples_until(Micros t_us) const;

 private:
  // The first sample whose time is at or after t_us.
  std::uint64_t first_sample_at(Micros t_us) const;
  // Applies the changes due at the next sample.
  void apply_due(const std::vector<ToneChange>& history);
  // `count` samples of the tone in force, with no change among them.
  void render_run(float* out, std::size_t count);

  double speed_ = 1.0;
  std::uint64_t position_ = 0;   // next sample to render
  std::size_t next_change_ = 0;  // first history entry not yet applied
  double hz_ = 0;                // tone in force (0: silent)
  double last_hz_ = 0;           // last audible tone, which a fade-out keeps playing
  double phase_ = 0;             // 0..1 within the current period
  double gain_ = 0;              // ramped level, 0..1
};

// The whole run as 16-bit samples: [0, end_us) of emulated time.
std::vector<std::int16_t> synthesize(const std::vector<ToneChange>& history, Micros end_us);

}  // namespace pc::host
