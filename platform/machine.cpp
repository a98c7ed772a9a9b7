// The Machine: emulated time, the status port and the keyboard buffer.
//
// Time moves only in wait_until(). Each stretch of time up to the next refresh
// start or host event is handed to the host (which may sleep); at every refresh
// start the CRTC start address is latched before the host is told, so a
// host's frame shows what the display shows. This is the display's latch; the
// only other one is the BIOS mode set's (bios.cpp, above the Machine), which
// shows the new mode's page at once.
#include "platform/machine.h"

#include <algorithm>

#include "platform/exit_status.h"
#include "platform/vga_ports.h"

namespace pc {
namespace {

// Input Status 1: bit 3 vertical retrace; bit 0 display disabled, which the
// vertical retrace implies (the horizontal blanking is not modelled).
std::uint8_t input_status_1(Micros t) { return in_vertical_retrace(t) ? 0x09 : 0x00; }

}  // namespace

// One look for a key with the buffer empty, numbered within its moment, for
// as long as the host handles it.
class Machine::Look {
 public:
  explicit Look(Machine& m) : m_(m), was_(m.in_look_) {
    if (m.look_us_ != m.now_us()) {
      m.look_us_ = m.now_us();
      m.looks_ = 0;
    }
    ++m.looks_;
    m.in_look_ = true;
  }
  ~Look() { m_.in_look_ = was_; }
  Look(const Look&) = delete;
  Look& operator=(const Look&) = delete;

 private:
  Machine& m_;
  bool was_;
};

void Machine::wait_until(Micros t_us) {
  if (!in_key_wait_) {
    settled_since_us_ = now_us();
    program_resumes_us_ = t_us;
  }
  while (now_us() < t_us) {
    const Micros now = now_us();
    const Micros refresh_next = next_refresh_start_us(now);
    Micros next = std::min(t_us, refresh_next);
    if (host) {
      const Micros event = host->next_event_us(*this, now);
      if (event > now) next = std::min(next, event);
      host->pass_time(*this, next);
    }
    clock_.set_us(next);
    if (next == refresh_next) {
      vga.latch_start_address();
      if (host) host->on_refresh(*this);
    }
    if (host) host->on_time(*this);
  }
}

std::uint8_t Machine::in(std::uint16_t port) {
  switch (unit_of(port)) {
    case PortUnit::kAdapter:
      return vga.in(port);
    case PortUnit::kInputStatus:
      return read_input_status_1();
    case PortUnit::kTimer:
      return speaker.read_port(port);
    case PortUnit::kNone:
      break;
  }
  return 0xFF;  // floating bus
}

std::uint8_t Machine::read_input_status_1() {
  // A program polling the bit sees the same values it would see on the
  // card; only a read that would repeat the last read's value, the bit
  // unchanged since, is skipped by moving time to the next change of the
  // bit. (A bit that went round in between, say during a delay, is read
  // as it stands.) While the bit is unchanged, its next change after the
  // last read is also its next change after now.
  if (last_status_read_us_) {
    const Micros change = next_retrace_change_us(*last_status_read_us_);
    if (change > now_us()) wait_until(change);
  }
  last_status_read_us_ = now_us();
  return input_status_1(now_us());
}

bool Machine::type_key(KeyPress key) {
  settled_since_us_ = now_us();  // a key wait ends; Ctrl-Break's handler runs
  if (!keyboard.push(key)) return false;
  if (const int look = key_look())
    record("key-typed", {{"ch", key.ch}, {"scan", key.scan}, {"look", look}});
  else
    record("key-typed", {{"ch", key.ch}, {"scan", key.scan}});
  return true;
}

KeyPress Machine::wait_key() {
  std::optional<Look> look;
  if (keyboard.empty() && host) look.emplace(*this);
  while (keyboard.empty()) {
    if (!host) throw RunStopped{kExitNoMoreKeys, "no keys"};
    settled_since_us_ = now_us();
    program_resumes_us_ = kNever;
    in_key_wait_ = true;
    struct KeyWaitEnds {
      bool& in;
      ~KeyWaitEnds() { in = false; }
    } ends{in_key_wait_};
    host->want_key(*this);
  }
  const KeyPress key = *keyboard.pop();
  record("key-read", {{"ch", key.ch}, {"scan", key.scan}});
  return key;
}

bool Machine::poll_key(KeyPress& key) {
  if (keyboard.empty() && host) {
    const Look look(*this);
    host->poll_key(*this);
  }
  const auto taken = keyboard.pop();
  if (!taken) return false;
  key = *taken;
  record("key-read", {{"ch", key.ch}, {"scan", key.scan}});
  return true;
}

void Machine::ctrl_break() {
  // The BIOS's Ctrl-Break: the buffer is flushed and a 0000h key stored, then
  // INT 1Bh runs.
  keyboard.clear();
  type_key({0, 0});
  if (on_ctrl_break) on_ctrl_break();
}

void Machine::exit(int code) { throw ProgramEnd{code}; }

void Machine::record(std::string_view ev, std::initializer_list<TraceField> fields) {
  if (trace) trace->record(now_us(), ev, fields);
}

}  // namespace pc
