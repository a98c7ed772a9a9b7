// SIGINT, SIGTERM and SIGHUP as requests to end the run: while a StopSignals
// lives, their handler only notes the signal (and wakes a host sleeping in
// poll() through a pipe); the Run sees the note at its next wait and stops
// the run as a closed window does, so the end shots, the trace's exit and the
// audio are written and the terminal is given back. The status is 128 + the
// signal, as a shell reports a process ended by it: 130, 143, 129.
//
// A second stop signal before the run has ended (a run stuck in a write to a
// terminal that takes nothing) does not wait: the last-resort hook (the
// terminal's restore, async-signal-safe) runs, the files being written are
// removed (their temporaries: formats/left_behind.h; an earlier file of each
// name stays as it was), a line for each says so, and the signal ends the
// process. The other signals that end a process (SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGXCPU) still end it at once, after the same restore,
// removal and lines. SIGPIPE and
// SIGXFSZ are ignored meanwhile: a pipe's reader gone, or a file past the size
// limit, is a write error of that file (EPIPE, EFBIG), and the run's other
// files are still written.
#pragma once

#include <string_view>

namespace pc::host {

class StopSignals {
 public:
  // `program` names the lines of a signal that ends the process at once:
  // one for each file it leaves unwritten.
  explicit StopSignals(std::string_view program = {});
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The stop signal received, 0 when none: one load of a flag, cheap enough
  // for every wait.
  static int pending();

  // Readable once a signal has been noted (by these handlers or by another
  // handler through wake_from_handler()), for poll(); -1 without a
  // StopSignals. drain_wake() empties it.
  static int wake_fd();
  static void drain_wake();
  // Async-signal-safe: makes wake_fd() readable.
  static void wake_from_handler();

  // Called (from a signal handler, so async-signal-safe only) before a second
  // stop signal ends the process; nullptr for none.
  static void set_last_resort(void (*restore)());

  // "interrupted by SIGINT", "stopped by SIGTERM", ...: the run's one line.
  static const char* describe(int signal);
};

}  // namespace pc::host
