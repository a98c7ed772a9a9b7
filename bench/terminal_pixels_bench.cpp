// The terminal's own pixels: wave's running frames one after another as
// sixels (at the picture sizes of xterm windows of 100x32 and 160x50 cells
// of 6x13) and as kitty images, and the text mode's picture as sixels. The
// terminal host encodes one of these for each frame it shows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/display.h"
#include "platform/host/terminal/kitty_encoder.h"
#include "platform/host/terminal/pixel_painter.h"
#include "platform/host/terminal/sixel_encoder.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/wave/wave_state.h"
#include "wave/modex.h"
#include "wave/wave.h"

namespace {

// 64 frames of the running credits, scanned out once.
const std::vector<pc::Picture>& wave_frames() {
  static const std::vector<pc::Picture> frames = [] {
    std::vector<pc::Picture> f(64);
    pc::Services services;
    pc::ServicesScope scope(services);
    services.power_on("wave");
    pc::Machine& m = services.machine;
    wave::reset_wave_to_load();
    wave::Set_X_Mode(0, 320);
    wave::VisualPage = 0;
    wave::HiddenPage = 16000;
    wave::ScrollCol = 3000;
    for (auto& p : f) {
      wave::RefreshScreen();
      m.vga.latch_start_address();
      pc::scan_out(m.vga, 0, p);
    }
    return f;
  }();
  return frames;
}

void BM_SixelWaveFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto& frames = wave_frames();
  pc::host::SixelEncoder encoder;
  std::string out;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    out.clear();
    encoder.encode(frames[i], w, h, pc::host::Rect{0, 0, w, h}, 256, out);
    bytes += out.size();
    i = (i + 1) % frames.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes/frame"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SixelWaveFrame)->Args({537, 403})->Args({849, 637});

void BM_KittyWaveFrame(benchmark::State& state) {
  const auto& frames = wave_frames();
  pc::host::KittyEncoder encoder;
  std::string out;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    out.clear();
    encoder.encode(frames[i], 1, 90, 32, out);
    bytes += out.size();
    i = (i + 1) % frames.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes/frame"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KittyWaveFrame);

// The DOS prompt's text screen at power-on, as sixels in a 160x50 xterm.
void BM_SixelTextFrame(benchmark::State& state) {
  pc::Services services;
  pc::ServicesScope scope(services);
  services.power_on("infoview");
  const pc::Machine& m = services.machine;
  pc::Picture picture;
  pc::scan_out(m.vga, 0, picture);
  pc::host::SixelEncoder encoder;
  std::string out;
  for (auto _ : state) {
    out.clear();
    encoder.encode(picture, 849, 637, pc::host::Rect{0, 0, 849, 637}, 256, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes/frame"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SixelTextFrame);

}  // namespace
