// The machine's side of a run: the Machine calls its MachineHost at every
// point where a program waits; the host decides how real time passes.
#pragma once

#include "platform/clock.h"

namespace pc {

class Machine;

class MachineHost {
 public:
  virtual ~MachineHost() = default;

  // Emulated time moves from machine.now_us() to `to_us`, with no refresh start
  // and no host event in between. Real-time hosts sleep until the wall clock
  // catches up, reading input on the way; the headless host does nothing.
  virtual void pass_time(Machine& machine, Micros to_us) = 0;

  // The next emulated time after `now_us` at which the host wants on_time()
  // (a scripted key, a shot); kNever when none.
  virtual Micros next_event_us(const Machine& machine, Micros now_us) = 0;
  virtual void on_time(Machine& machine) = 0;

  // A refresh began: the start address has just been latched.
  virtual void on_refresh(Machine& machine) = 0;

  // The program waits for a key and the buffer is empty. Return once at least
  // one key is in the buffer (letting time pass through machine.wait_until),
  // or throw RunStopped.
  virtual void want_key(Machine& machine) = 0;

  // The program looks for a key without waiting and the buffer is empty; a
  // host may type one now.
  virtual void poll_key(Machine& machine) = 0;
};

}  // namespace pc
