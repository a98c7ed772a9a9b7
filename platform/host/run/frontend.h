// A host's own side of a run: how emulated time passes against the wall
// clock, how the display is shown and where the user's keys come from. What
// every host shares (the key script, shots, trace, audio, recordings) is not
// here: the Run (run.h) carries those as parts, the same for every host.
//
// The Run calls a Frontend at the Machine's waiting points, after its own
// parts; a Frontend never needs to call anything back in a set order. A host
// may add a part to its run as it goes on (the window's recording key).
#pragma once

#include <functional>
#include <string>

#include "platform/clock.h"

namespace pc {
class Machine;
}

namespace pc::host {

class Run;

// How a run ended, for the parts writing their files and the host's last
// screen: the program's status (or the launcher's: 3, 130) and the emulated
// time of the end (of the stop, for a run stopped for want of keys).
struct RunEnd {
  int exit_code = 0;
  Micros end_us = 0;
  // The run was stopped before the program ended (a signal, a closed
  // window, no more keys): the host shows no prompt and waits for nothing.
  bool stopped = false;
  // For the host's end(): DOS's prompt after the program, as COMMAND.COM
  // shows it on taking over again (the services' dos_show_prompt).
  std::function<void()> show_prompt;
};

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The Machine is powered on and the program about to start: anchor the
  // wall clock, show the first screen.
  virtual void start(Machine&) {}

  // Emulated time moves from machine.now_us() to `to_us`, with no refresh
  // start and no event in between. A real-time host sleeps until the wall
  // clock catches up, reading input on the way; the headless host does not.
  // A host may end the run here by throwing RunStopped (window closed).
  virtual void pass_time(Machine&, Micros /*to_us*/) {}

  // A refresh began: the start address has just been latched.
  virtual void on_refresh(Machine&) {}

  // Emulated time reached a moment of the run's events: type what the user
  // has typed meanwhile.
  virtual void on_time(Machine&) {}

  // The program looks for a key without waiting and none is in the buffer,
  // nor in the script: a host may read its input now (a close, keys), but
  // types the keys only in the next on_time(), so that a trace shows each
  // at a step that a replay meets again (run.h).
  virtual void poll_key(Machine&) {}

  // The key script is used up and the program waits for a key with none
  // waiting. Return once a key is in the buffer (letting time pass through
  // machine.wait_until), or false with `why` (one line) when none will come.
  virtual bool wait_for_key(Machine&, std::string& why) = 0;

  // The run is over and its files are written: show the last screen as the
  // host does (DOS's prompt in the window) and give the terminal back.
  virtual void end(Machine&, const RunEnd&) {}

 protected:
  // The run that carries this host, set when the Run takes it.
  Run* run() const { return run_; }

 private:
  friend class Run;
  Run* run_ = nullptr;
};

}  // namespace pc::host
