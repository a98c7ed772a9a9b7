#include "platform/host/window/sdl_audio_device.h"

#include <dlfcn.h>

namespace pc::host {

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

SdlAudioDevice::SdlAudioDevice() = default;

SdlAudioDevice::~SdlAudioDevice() { close(); }

bool SdlAudioDevice::open(int rate, int frames, Pull pull) {
  close();
  // SDL's audio part is up only while the device is open: ALSA's part of it
  // has a thread of its own that looks for new devices ten times a second.
  alsa_reports_held_ = std::make_unique<AlsaReportsHeld>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    alsa_reports_held_.reset();
    return false;
  }
  pull_ = std::move(pull);
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(frames);
  want.callback = &SdlAudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    alsa_reports_held_.reset();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback in progress
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  alsa_reports_held_.reset();
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int len) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  device->pull_(WallClock::now(), reinterpret_cast<float*>(stream),
                static_cast<std::size_t>(len) / sizeof(float));
}

}  // namespace pc::host
