/*
 * Renders the speaker's tone history into samples in one pass once the run is over, and reports a
 * failed write through errors_.
 */
#include "platform/host/outputs/wav_output.h"

#include <cstdint>
#include <vector>

#include "platform/host/formats/wav_writer.h"
#include "platform/host/sound/speaker_synth.h"
#include "platform/machine.h"

namespace pc::host {

void WavOutput::finish(Machine& machine, const RunEnd& end) {
  const std::vector<std::int16_t> samples = synthesize(machine.speaker.history(), end.end_us);
  std::string error;
  if (!write_wav(file_, samples, SpeakerSynth::kSampleRate, error)) errors_.add(error);
}

}  // namespace pc::host
