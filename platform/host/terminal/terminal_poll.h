// One sleep of the terminal host: ppoll() on the terminal's input, its output
// while bytes wait to go out, and the stop signals' pipe (stop_signals.h), so
// that a key, a writable terminal or a signal ends it at once.
#pragma once

#include <chrono>

namespace pc::host {

struct TerminalPoll {
  bool woken = false;     // anything came: a descriptor or a signal
  bool input = false;     // the input is readable (or closed)
  bool writable = false;  // the output takes bytes
};

// `input_fd`, `output_fd`: -1 for none to watch.
TerminalPoll poll_terminal(int input_fd, int output_fd, std::chrono::nanoseconds wait);

}  // namespace pc::host
