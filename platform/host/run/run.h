// A run of a program: what the Machine talks to at each of its waiting
// points. It composes one host's Frontend (how time passes, the picture, the
// user's keys) with what every host shares: the key script and the output
// parts (shots, trace, audio, recordings), made from the options by the
// launcher.
//
// At every moment the parts go first, in the order they were added, then the
// key script, then the host: a shot at 0 ms shows the screen before keys
// typed at +0 ms, and the host's picture comes after everything else.
//
// Keys typed at a moment (the script's timed keys, the user's keys in the
// window or the terminal) are typed in on_time(), the step of the Machine's
// wait at which the clock reaches that moment, and at no other step: each
// moment has one such step, so a trace's keys typed again at their moments
// (--keys=@TRACE) meet the program at the very point where they met it first,
// and the run is the same. A key the user types while the program looks for
// one waits for the next such step (within a refresh).
//
// When the program waits for a key, the script is used up and the host says
// none will come (headless, or a terminal whose input has closed), the run
// stops: the parts see on_stop() (the 'end' shots show the screen then),
// time passes to the parts' later events (shots asked for later), and the run
// ends with status 3 and the host's one-line reason.
//
// A part added while the run goes on (a host's recording key) joins at the
// next refresh start: it starts then, and sees that refresh and what follows.
//
// A stop signal (stop_signals.h) noted meanwhile stops the run at its next
// wait, with status 128 + the signal; the script's stop, at the first wait
// from its moment on, with status 3: where a window's close or a signal
// stopped the run that a trace shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/run/frontend.h"
#include "platform/host/run/run_part.h"
#include "platform/host/run/scripted_keys.h"
#include "platform/machine_host.h"

namespace pc {
class Services;
}

namespace pc::host {

class Run final : public MachineHost {
 public:
  Run(std::unique_ptr<Frontend> frontend, std::vector<ScriptKey> keys, std::string program);
  ~Run() override;

  // Output parts report their failures here.
  FileErrors& file_errors() { return errors_; }
  // Before start(), or while the run goes on (the part then joins at the
  // next refresh start).
  void add(std::unique_ptr<RunPart> part);

  // The Machine is powered on: the host shows it, the parts and the script
  // start, and what is due at once (shots at 0 ms, keys at +0) happens.
  void start(Machine& machine);

  // The program has ended (or the run stopped, `stopped`) with `exit_code`:
  // the parts write their files, then the host shows its last screen (DOS's
  // prompt, through `services`). Returns the run's status: `exit_code`, or 4
  // when a file could not be written.
  int finish(Services& services, int exit_code, bool stopped);

  // The parts' half of finish(), once: for a run that must end where it
  // stands, its host unusable (a lost display). Returns the run's status;
  // called again (or after finish()), the status already given.
  int write_files(Machine& machine, int exit_code, bool stopped);

  bool script_used_up() const { return script_.used_up(); }

  // After the run: its host, for a fresh run of the program (a seek back).
  std::unique_ptr<Frontend> release_frontend() { return std::move(frontend_); }

  // MachineHost.
  void pass_time(Machine& machine, Micros to_us) override;
  Micros next_event_us(const Machine& machine, Micros now_us) override;
  void on_time(Machine& machine) override;
  void on_refresh(Machine& machine) override;
  void want_key(Machine& machine) override;
  void poll_key(Machine& machine) override;

 private:
  [[noreturn]] void stop_for_want_of_keys(Machine& machine, const std::string& why);
  // on_time() without the host: what is due at a moment the clock had
  // already reached (the program looks for a key).
  void take_due(Machine& machine);

  std::unique_ptr<Frontend> frontend_;
  ScriptedKeys script_;
  FileErrors errors_;
  std::vector<std::unique_ptr<RunPart>> parts_;
  std::vector<std::unique_ptr<RunPart>> joining_;  // added while the run goes on
  bool started_ = false;
  std::optional<Micros> stopped_at_us_;
  std::optional<int> status_;  // once the files are written
};

}  // namespace pc::host
