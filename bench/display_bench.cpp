// Scan-out of one frame: a full text page (every cell a different glyph and
// colour, some blinking, the cursor on) and a full 256-colour Mode X page.
// The display turns one of these into pixels for every frame a host shows.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/floors.h"
#include "platform/bios.h"
#include "platform/display.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "platform/vga_ports.h"

namespace {

// A small fixed generator, so that every run scans out the same frame.
std::uint32_t next_random(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Scans out the adapter's frame once an iteration, the refresh count going on
// so that blink and cursor take their turns as on a running display.
void time_scan_out(benchmark::State& state, const pc::Machine& machine) {
  pc::Picture picture;
  std::uint64_t refresh = 0;
  for (auto _ : state) {
    pc::scan_out(machine.vga, refresh++, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
    benchmark::ClobberMemory();
  }
}

void BM_ScanOutTextFrame(benchmark::State& state) {
  pc::Services services;
  pc::ServicesScope scope(services);
  pc::Machine& machine = services.machine;
  pc::bios_program_mode(services, 0x03);
  std::uint32_t seed = 1;
  for (std::uint16_t cell = 0; cell < 2000; ++cell) {
    pc::pokeb(pc::kTextSegment, static_cast<std::uint16_t>(2 * cell),
              static_cast<std::uint8_t>(next_random(seed)));
    pc::pokeb(pc::kTextSegment, static_cast<std::uint16_t>(2 * cell + 1),
              static_cast<std::uint8_t>(next_random(seed)));
  }
  pc::int10_set_cursor_position(services, 0, 12, 40);
  machine.vga.latch_start_address();

  time_scan_out(state, machine);
}
BENCHMARK(BM_ScanOutTextFrame);

void BM_ScanOutGraphicsFrame(benchmark::State& state) {
  pc::Services services;
  pc::ServicesScope scope(services);
  pc::Machine& machine = services.machine;
  pc::bios_program_mode(services, 0x13);
  // Unchained (Mode X): chain-4 off, byte addressing, all four planes.
  pc::outpw(pc::kSequencerIndex, 0x0604);
  pc::outpw(pc::kCrtcIndex, 0x0014);
  pc::outpw(pc::kCrtcIndex, 0xE317);
  pc::outpw(pc::kSequencerIndex, 0x0F02);
  std::uint32_t seed = 2;
  for (unsigned offset = 0; offset < 0x10000; ++offset) {
    for (int plane = 0; plane < 4; ++plane) {
      pc::outpw(pc::kSequencerIndex, static_cast<std::uint16_t>((1u << plane) << 8 | 0x02));
      pc::pokeb(pc::kPlanarSegment, static_cast<std::uint16_t>(offset),
                static_cast<std::uint8_t>(next_random(seed)));
    }
  }
  pc::outp(pc::kDacWriteIndex, 0);
  for (int i = 0; i < 768; ++i)
    pc::outp(pc::kDacData, static_cast<std::uint8_t>(next_random(seed)));
  machine.vga.latch_start_address();

  time_scan_out(state, machine);
}
BENCHMARK(BM_ScanOutGraphicsFrame);

}  // namespace

// Their floors.
BENCHMARK(BM_FloorTextLaneMasks);
BENCHMARK(BM_FloorTextFill);
BENCHMARK(BM_FloorGraphicsPlanes);
