// A Machine for in-process tests of infoview's units: the program's variables
// as loaded, powered on as DOS starts the program, with a host that types queued keys when the
// program waits for one (and stops the run when none is left) and calls a probe at chosen emulated
// times; with the DAC read back as one table, and the keys typed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/machine_host.h"
#include "platform/services.h"
#include "tests/infoview/infoview_state.h"

namespace infoview::test {

class ProbeHost : public pc::MachineHost {
 public:
  std::deque<pc::KeyPress> keys;
  std::vector<pc::Micros> probe_at_us;  // ascending
  std::function<void(pc::Machine&)> probe;

  void pass_time(pc::Machine&, pc::Micros) override {}
  pc::Micros next_event_us(const pc::Machine&, pc::Micros now_us) override {
    while (next_ < probe_at_us.size() && probe_at_us[next_] < now_us) ++next_;
    return next_ < probe_at_us.size() ? probe_at_us[next_] : pc::kNever;
  }
  void on_time(pc::Machine& m) override {
    while (next_ < probe_at_us.size() && probe_at_us[next_] <= m.now_us()) {
      if (probe) probe(m);
      ++next_;
    }
  }
  void on_refresh(pc::Machine&) override {}
  void want_key(pc::Machine& m) override {
    if (keys.empty()) throw pc::RunStopped{3, "no key left"};
    m.type_key(keys.front());
    keys.pop_front();
  }
  void poll_key(pc::Machine&) override {}

 private:
  std::size_t next_ = 0;
};

struct TestMachine {
  pc::Services services;
  pc::Machine& m = services.machine;
  ProbeHost host;
  pc::ServicesScope scope{services};

  TestMachine() {
    reset_infoview_to_load();
    services.power_on("infoview");
    m.host = &host;
    pc::ConsoleInit();
  }

  std::uint8_t ch(int column, int row) const { return m.vga.text[Offset(column, row)]; }
  std::uint8_t attr(int column, int row) const { return m.vga.text[Offset(column, row) + 1]; }
  double now_ms() const { return static_cast<double>(m.now_us()) / 1000.0; }

  static std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>(2 * (80 * (row - 1) + (column - 1)));
  }
};

// The DAC's 256 entries of red, green, blue, in the order SavedPalette keeps them.
inline std::array<std::uint8_t, 768> Dac(const pc::Machine& m) {
  std::array<std::uint8_t, 768> out{};
  for (std::size_t i = 0; i < 256; ++i)
    for (std::size_t c = 0; c < 3; ++c) out[3 * i + c] = m.vga.dac.entries[i][c];
  return out;
}

inline const pc::KeyPress kEnterKey{13, pc::scan::kEnter};
inline const pc::KeyPress kEscKey{27, pc::scan::kEsc};
inline const pc::KeyPress kLeftKey{0, pc::scan::kLeft};
inline const pc::KeyPress kRightKey{0, pc::scan::kRight};
inline const pc::KeyPress kUpKey{0, pc::scan::kUp};
inline const pc::KeyPress kDownKey{0, pc::scan::kDown};

}  // namespace infoview::test
