#include "platform/host/window/audio_output.h"

#include <dlfcn.h>

#include <algorithm>

namespace pc::host {
namespace {

// Past this much queued sound the host has run ahead of the card (its clock
// drifts against ours): the queue is dropped and primed again.
constexpr Uint32 kMaxQueuedFrames = AudioOutput::kCushionFrames + 48 * 60;

}  // namespace

// ALSA prints a report on standard error for every device it fails to open
// (a machine without a sound card), also from SDL's device-watching thread;
// the host falls back to silence anyway, so its reports are held back while
// the audio subsystem is up.
namespace {
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

class AlsaReportsHeld {
 public:
  AlsaReportsHeld() {
    library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (library_ == nullptr) return;
    set_ =
        reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_ != nullptr) set_(&alsa_quiet);
  }
  ~AlsaReportsHeld() {
    if (set_ != nullptr) set_(nullptr);  // ALSA's own handler again
    if (library_ != nullptr) dlclose(library_);
  }
  AlsaReportsHeld(const AlsaReportsHeld&) = delete;
  AlsaReportsHeld& operator=(const AlsaReportsHeld&) = delete;

 private:
  void* library_ = nullptr;
  int (*set_)(AlsaErrorHandler) = nullptr;
};

AudioOutput::AudioOutput(double speed) : synth_(speed) {}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open() {
  alsa_reports_held_ = std::make_unique<AlsaReportsHeld>();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    alsa_reports_held_.reset();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = SpeakerSynth::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceFrames;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    alsa_reports_held_.reset();
    return false;
  }
  prime();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::prime() {
  const std::vector<float> silence(kCushionFrames, 0.0f);
  SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(silence.size() * sizeof(float)));
}

void AudioOutput::fill_until(const std::vector<ToneChange>& history, Micros to_us) {
  if (device_ == 0) return;
  const std::uint64_t end = synth_.samples_until(to_us);
  if (end <= synth_.samples_rendered()) return;
  const Uint32 queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
  if (queued == 0) {
    prime();  // the card ran dry: put the cushion back
  } else if (queued > kMaxQueuedFrames) {
    SDL_ClearQueuedAudio(device_);
    prime();
  }
  buffer_.resize(end - synth_.samples_rendered());
  synth_.render(history, buffer_.data(), buffer_.size());
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void AudioOutput::skip_until(const std::vector<ToneChange>& history, Micros to_us) {
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  // The synthesizer keeps its phase and ramps by rendering; render the
  // skipped stretch in pieces and drop it.
  const std::uint64_t end = synth_.samples_until(to_us);
  while (synth_.samples_rendered() < end) {
    buffer_.resize(std::min<std::uint64_t>(end - synth_.samples_rendered(), 48000));
    synth_.render(history, buffer_.data(), buffer_.size());
  }
  prime();
}

void AudioOutput::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  alsa_reports_held_.reset();
}

}  // namespace pc::host
