// wave's frame cost: one RefreshScreen (page clear, scroller, two sprites),
// and a whole run on a host that scans out every refresh, as a window would.
#include <benchmark/benchmark.h>

#include "bench/floors.h"
#include "platform/display.h"
#include "platform/machine_host.h"
#include "platform/services.h"
#include "tests/wave/wave_state.h"
#include "wave/modex.h"
#include "wave/wave.h"

namespace wave {
namespace {

void BM_RefreshScreen(benchmark::State& state) {
  pc::Services services;
  pc::ServicesScope scope(services);
  services.power_on("wave");
  reset_wave_to_load();
  Set_X_Mode(0, 320);
  VisualPage = 0;
  HiddenPage = 16000;
  ScrollCol = 3000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RefreshScreen());
    if (ScrollCol > 12000) ScrollCol = 0;
  }
}
BENCHMARK(BM_RefreshScreen);

// No sleeping, no keys; every refresh is turned into a picture.
class ScanningHost final : public pc::MachineHost {
 public:
  void pass_time(pc::Machine&, pc::Micros) override {}
  pc::Micros next_event_us(const pc::Machine&, pc::Micros) override { return pc::kNever; }
  void on_time(pc::Machine&) override {}
  void on_refresh(pc::Machine& machine) override {
    pc::scan_out(machine.vga, machine.refresh(), picture_);
    ++frames;
  }
  void want_key(pc::Machine&) override { throw pc::RunStopped{3, "no keys"}; }
  void poll_key(pc::Machine&) override {}
  long frames = 0;

 private:
  pc::Picture picture_;
};

void BM_WholeRunScannedOut(benchmark::State& state) {
  long frames = 0;
  for (auto _ : state) {
    pc::Services services;
    pc::ServicesScope scope(services);
    pc::Machine& m = services.machine;
    ScanningHost host;
    m.host = &host;
    services.power_on("wave");
    reset_wave_to_load();
    try {
      Start();
    } catch (const pc::ProgramEnd&) {
    }
    frames = host.frames;
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_WholeRunScannedOut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wave

// The floor of RefreshScreen.
BENCHMARK(BM_FloorPageClear);
