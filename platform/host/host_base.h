// What every host shares: the key script (scripted keys arriving at their
// times, or when the program looks for a key), the shots at emulated times and
// at the end, the trace file and the WAV of the speaker. The headless host is
// this with nothing more; real-time hosts add sleeping, input and output.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/host/options.h"
#include "platform/machine.h"

namespace pc::host {

class HostBase : public Host {
 public:
  explicit HostBase(const LaunchOptions& options);
  ~HostBase() override;

  void pass_time(Machine& machine, Micros to_us) override;  // headless: nothing
  Micros next_event_us(const Machine& machine, Micros now_us) override;
  void on_time(Machine& machine) override;  // due scripted keys, due shots
  void on_refresh(Machine& machine) override;
  void want_key(Machine& machine) override;  // script first, then live_key()
  void poll_key(Machine& machine) override;

  // Called by the launcher once the program has ended (or the run stopped):
  // writes the 'end' shots, the trace's exit event and the audio file.
  // Returns false (with a message on stderr) when a file could not be written.
  virtual bool finish(Machine& machine, int exit_code);

  // The launcher calls this before the program starts (machine powered on).
  virtual void start(Machine& machine);

  bool script_used_up() const;

 protected:
  // No scripted key is left and the program waits for a key: a real-time host
  // waits for the user (through machine.wait_until, so time and frames go on);
  // the headless host throws RunStopped{3, ...}.
  virtual void live_key(Machine& machine);

 private:
  struct Impl;
  LaunchOptions options_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc::host
