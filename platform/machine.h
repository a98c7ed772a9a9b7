// The emulated PC: adapter, keyboard buffer, speaker, clock, and the state
// that the BIOS, DOS and the console keep (bios.h, dos.h, console.h). One thread; emulated time
// moves only through wait_until(), which hands each stretch of time to the host, latches the CRTC
// start address at every refresh start and runs the host's events.
//
// Programs reach the current Machine through the free functions of
// platform/pc.h and platform/console.h; nothing else in platform/ is global.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine_host.h"
#include "platform/port_map.h"
#include "platform/speaker.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace pc {

// Thrown by ProgramExit and DOS 4Ch; the launcher catches it.
struct ProgramEnd {
  int code = 0;
};

// Thrown by a host that stops a run: a headless script used up (code 3), a
// window closed. `why` is the one-line message for standard error.
struct RunStopped {
  int code = 0;
  std::string why;
};

class Machine {
 public:
  Machine();

  Vga vga;
  Keyboard keyboard;
  Speaker speaker;
  BiosVideoState bios;
  ConsoleState console;
  DosState dos;
  MachineHost* host = nullptr;  // none: waits jump, key waits throw RunStopped
  TraceSink* trace = nullptr;

  // Text mode 03h with the DOS prompt and `command` on it, the cursor on the
  // next row, as the screen was when DOS started the program.
  void power_on(std::string_view command);

  // Clock.
  Micros now_us() const { return clock_.now_us(); }
  std::uint64_t refresh() const { return refresh_at(clock_.now_us()); }
  void wait_until(Micros t_us);
  void delay_us(Micros d_us) { wait_until(now_us() + d_us); }

  // Port I/O: the adapter, Input Status 1 (with the no-spin rule: a read that
  // would return what the previous read returned first moves time on to the
  // next change of the retrace bit), and the speaker's timer and port 61h.
  std::uint8_t in(std::uint16_t port);
  // Inline: the programs set adapter registers in their drawing loops.
  void out(std::uint16_t port, std::uint8_t value) {
    switch (unit_of(port)) {
      case PortUnit::kAdapter:
        vga.out(port, value);
        break;
      case PortUnit::kTimer:
        speaker.write_port(port, value, now_us());
        break;
      case PortUnit::kInputStatus:  // read only
      case PortUnit::kNone:
        break;
    }
  }

  // Keyboard. A host types keys with type_key (dropped when the buffer is
  // full); programs take them with wait_key or poll_key.
  bool type_key(KeyPress key);
  KeyPress wait_key();
  bool poll_key(KeyPress& key);  // DOS 06h: false when none is waiting
  void ctrl_break();             // Ctrl-Break pressed: flag set, 0000h buffered
  bool break_pending() const { return break_pending_; }
  void clear_break() { break_pending_ = false; }

  [[noreturn]] void exit(int code);
  void record(std::string_view ev, std::initializer_list<TraceField> fields = {});

 private:
  std::uint8_t read_input_status_1();

  Clock clock_;
  std::optional<Micros> last_status_read_us_;  // when Input Status 1 was last read
  bool break_pending_ = false;
};

// The Machine that the programs' free functions reach. Inline: the programs'
// video memory stores go through it in their hottest loops.
namespace detail {
extern Machine* current_machine;
[[noreturn]] void no_current_machine();
}  // namespace detail

inline Machine& machine() {
  if (detail::current_machine == nullptr) [[unlikely]]
    detail::no_current_machine();
  return *detail::current_machine;
}

// Makes a Machine current for its lifetime.
class MachineScope {
 public:
  explicit MachineScope(Machine& m);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace pc
