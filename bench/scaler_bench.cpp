// The window's CPU scaling at 960x720 (the window under a 1280x1024 screen):
// a whole text frame and a whole 256-colour frame, and wave's frames one
// after another through scale_changes, as the window presents them while
// the credits run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/floors.h"
#include "platform/display.h"
#include "platform/host/picture/sharp_scaler.h"
#include "platform/services.h"
#include "tests/wave/wave_state.h"
#include "wave/modex.h"
#include "wave/wave.h"

namespace {

constexpr int kOutW = 960, kOutH = 720;

std::vector<std::uint32_t> noise(int w, int h) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h);
  std::uint32_t seed = 3;
  for (auto& v : p) {
    seed = seed * 1664525u + 1013904223u;
    v = seed >> 8;
  }
  return p;
}

void time_whole(benchmark::State& state, int w, int h) {
  const auto src = noise(w, h);
  std::vector<std::uint32_t> out(kOutW * kOutH);
  pc::host::SharpScaler scaler;
  scaler.configure(w, h, kOutW, kOutH);
  for (auto _ : state) {
    scaler.scale(src.data(), out.data(), kOutW);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_ScaleTextFrame(benchmark::State& state) { time_whole(state, 720, 400); }
BENCHMARK(BM_ScaleTextFrame);
void BM_ScaleGraphicsFrame(benchmark::State& state) { time_whole(state, 320, 200); }
BENCHMARK(BM_ScaleGraphicsFrame);

void BM_ScaleWaveFrames(benchmark::State& state) {
  // 64 frames of the running credits, scanned out once.
  std::vector<pc::Picture> frames(64);
  {
    pc::Services services;
    pc::ServicesScope scope(services);
    pc::Machine& m = services.machine;
    services.power_on("wave");
    wave::reset_wave_to_load();
    wave::Set_X_Mode(0, 320);
    wave::VisualPage = 0;
    wave::HiddenPage = 16000;
    wave::ScrollCol = 3000;
    for (auto& f : frames) {
      wave::RefreshScreen();
      m.vga.latch_start_address();
      pc::scan_out(m.vga, 0, f);
    }
  }
  std::vector<std::uint32_t> out(kOutW * kOutH);
  pc::host::SharpScaler scaler;
  scaler.configure(320, 200, kOutW, kOutH);
  std::size_t i = 0;
  for (auto _ : state) {
    scaler.scale_changes(frames[i].pixels.data(), out.data(), kOutW);
    i = (i + 1) % frames.size();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleWaveFrames);

}  // namespace

// The floor of each scaling.
BENCHMARK(BM_FloorScaledCopy);
