/*
 * Renders the speaker's tones up to an emulated moment, to be played or thrown away. Both ways
 * advance the same synthesizer, whose sample count marks how far the sound has got.
 */
#include "platform/host/web/web_audio.h"

#include <algorithm>

#include "platform/host/web/browser.h"

namespace pc::host {

void WebAudio::fill_until(const std::vector<ToneChange>& history, Micros to_us) {
  const std::uint64_t end = synth_.samples_until(to_us);
  if (end <= synth_.samples_rendered()) return;
  if (!web_audio_live()) {
    pending_.clear();
    drop_until(history, end);
    return;
  }
  const std::size_t have = pending_.size();
  pending_.resize(have + (end - synth_.samples_rendered()));
  synth_.render(history, pending_.data() + have, pending_.size() - have);
  // Short stretches add up: 600 frames wait here, and 600 more send 1200 in one call.
  if (pending_.size() < kChunkFrames) return;
  web_audio_play(pending_.data(), static_cast<int>(pending_.size()));
  pending_.clear();
}

void WebAudio::skip_until(const std::vector<ToneChange>& history, Micros to_us) {
  pending_.clear();
  drop_until(history, synth_.samples_until(to_us));
}

void WebAudio::drop_until(const std::vector<ToneChange>& history, std::uint64_t end) {
  while (synth_.samples_rendered() < end) {
    // Blocks keep scratch_ small: 100000 samples are dropped as 48000, 48000 and 4000.
    scratch_.resize(std::min<std::uint64_t>(end - synth_.samples_rendered(), 48000));
    synth_.render(history, scratch_.data(), scratch_.size());
  }
}

}  // namespace pc::host
