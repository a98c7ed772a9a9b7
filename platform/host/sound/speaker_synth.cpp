// Band-limited square wave from the speaker's tone history (see the header).
#include "platform/host/sound/speaker_synth.h"

#include <algorithm>
#include <cmath>

namespace pc::host {
namespace {

// The PolyBLEP correction near a step of a unit-rise edge at phase 0, for a
// phase increment dt: subtracted from the naive step it leaves a band-limited one.
double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Micros SpeakerSynth::sample_time_us(std::uint64_t n) const {
  return static_cast<Micros>(static_cast<double>(n) * 1e6 * speed_ / kSampleRate);
}

std::uint64_t SpeakerSynth::samples_until(Micros t_us) const {
  return static_cast<std::uint64_t>(
      std::ceil(static_cast<double>(t_us) * kSampleRate / (1e6 * speed_)));
}

std::uint64_t SpeakerSynth::first_sample_at(Micros t_us) const {
  // samples_until() in floating point, made exact against sample_time_us().
  std::uint64_t n = samples_until(t_us);
  while (n > 0 && sample_time_us(n - 1) >= t_us) --n;
  while (sample_time_us(n) < t_us) ++n;
  return n;
}

void SpeakerSynth::apply_due(const std::vector<ToneChange>& history) {
  const Micros t = sample_time_us(position_);
  while (next_change_ < history.size() && history[next_change_].t_us <= t) {
    hz_ = history[next_change_].hz;
    ++next_change_;
  }
}

void SpeakerSynth::render(const std::vector<ToneChange>& history, float* out, std::size_t count) {
  while (count > 0) {
    apply_due(history);
    // Up to the next change the tone in force holds: a run without look-ups.
    std::size_t run = count;
    if (next_change_ < history.size()) {
      const std::uint64_t at = first_sample_at(history[next_change_].t_us);
      run = static_cast<std::size_t>(std::min<std::uint64_t>(run, at - position_));
    }
    render_run(out, run);
    out += run;
    count -= run;
  }
}

void SpeakerSynth::render_run(float* out, std::size_t count) {
  const bool audible = hz_ > 0 && hz_ <= kMaxHz;
  if (!audible && gain_ == 0.0) {  // silence: nothing to synthesise
    std::fill(out, out + count, 0.0f);
    phase_ = 0;
    position_ += count;
    return;
  }
  const double ramp_step = 1e6 / (kRampUs * kSampleRate);
  if (audible) last_hz_ = hz_;
  const double dt = last_hz_ / kSampleRate;
  for (std::size_t i = 0; i < count; ++i, ++position_) {
    // The ramp: towards 1 while a tone plays, towards 0 when it stops. While it
    // falls the last pitch goes on, so the wave fades rather than freezing at
    // a level (which would be a step of DC).
    gain_ = audible ? std::min(1.0, gain_ + ramp_step) : std::max(0.0, gain_ - ramp_step);
    if (gain_ == 0.0) {
      phase_ = 0;
      out[i] = 0.0f;
      continue;
    }
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += poly_blep(phase_, dt);
    v -= poly_blep(std::fmod(phase_ + 0.5, 1.0), dt);
    out[i] = static_cast<float>(v * gain_ * kLevel);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

bool SpeakerSynth::silent_until(const std::vector<ToneChange>& history, std::uint64_t end) const {
  const bool audible = hz_ > 0 && hz_ <= kMaxHz;
  if (audible || gain_ != 0.0) return false;
  for (std::size_t i = next_change_; i < history.size(); ++i) {
    if (first_sample_at(history[i].t_us) >= end) break;
    if (history[i].hz > 0 && history[i].hz <= kMaxHz) return false;
  }
  return true;
}

void SpeakerSynth::skip_to(const std::vector<ToneChange>& history, std::uint64_t n) {
  if (n == position_) return;
  position_ = n;
  apply_due(history);
  gain_ = 0;  // what plays from here fades in
  phase_ = 0;
}

std::vector<std::int16_t> synthesize(const std::vector<ToneChange>& history, Micros end_us) {
  SpeakerSynth synth;
  const std::size_t n = synth.samples_until(end_us);
  std::vector<float> buffer(n);
  synth.render(history, buffer.data(), n);
  std::vector<std::int16_t> samples(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = std::clamp(static_cast<double>(buffer[i]), -1.0, 1.0);
    samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  return samples;
}

}  // namespace pc::host
