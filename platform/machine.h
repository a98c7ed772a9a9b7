// The emulated PC's hardware: adapter, keyboard buffer, speaker, clock, and
// the port map that joins them. One thread; emulated time moves only through
// wait_until(), which hands each stretch of time to the host, latches the
// CRTC start address at every refresh start and runs the host's events.
//
// The layers of platform/: a file includes its own layer and those below it,
// never one above (scripts/dev/check-includes, a CTest test, checks it).
//   programs   infoview/, wave/: the programs' calls, pc.h and console.h
//   services   services.h (the Machine with what the BIOS, DOS and the console
//              keep), bios.h, dos.h, console.h, pc.h
//   machine    machine.h (this file), machine_host.h (the host's side)
//   hardware   vga*.h, display.h, port_map.h, keyboard.h, speaker.h, clock.h
// The Machine knows nothing of the BIOS, DOS or the console; its one hook
// upward is on_ctrl_break, the INT 1Bh vector that the services set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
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
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Vga vga;  // as the card comes up: the BIOS's mode set programs it
  Keyboard keyboard;
  Speaker speaker;
  MachineHost* host = nullptr;  // none: waits jump, key waits throw RunStopped
  TraceSink* trace = nullptr;
  // INT 1Bh: run by ctrl_break() once the buffer holds its 0000h key. The
  // services set it (the console's handler); none: nothing more happens.
  std::function<void()> on_ctrl_break;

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
  void ctrl_break();             // Ctrl-Break pressed: 0000h buffered, INT 1Bh run

  // For a host that sleeps through waits: since settled_since_us() only time
  // has passed (the program began its wait then, and no key has been typed
  // since), and the program runs again by itself at program_resumes_us():
  // its wait's end, kNever while it waits for a key (which a key ends).
  Micros settled_since_us() const { return settled_since_us_; }
  Micros program_resumes_us() const { return program_resumes_us_; }

  // The program's looks for a key that find the buffer empty (wait_key,
  // poll_key: the host's want_key, poll_key), counted within each moment.
  // While the host handles one and the clock stands at its moment, this is
  // its number there (from 1), else 0. A key typed then is traced with it
  // ("look"), so that a replay types it at the same look, not at the moment's
  // start: the program may have written to the console or read keys between.
  int key_look() const { return in_look_ && look_us_ == now_us() ? looks_ : 0; }

  [[noreturn]] void exit(int code);
  void record(std::string_view ev, std::initializer_list<TraceField> fields = {});

 private:
  std::uint8_t read_input_status_1();

  Clock clock_;
  std::optional<Micros> last_status_read_us_;  // when Input Status 1 was last read
  Micros settled_since_us_ = 0;
  Micros program_resumes_us_ = 0;
  bool in_key_wait_ = false;  // the waits of a key wait are the host's, not the program's
  // The looks for a key at moment look_us_ so far; in_look_ while the host
  // handles the last.
  Micros look_us_ = 0;
  int looks_ = 0;
  bool in_look_ = false;

  class Look;
};

}  // namespace pc
