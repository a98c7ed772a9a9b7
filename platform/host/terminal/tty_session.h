// The terminal as the host takes it over and gives it back.
//
// open() saves the terminal's modes, puts it in raw mode, switches to the
// alternate screen and hides the cursor; restore() undoes all of it, and so
// does every way out of the process: a normal return or exit (atexit), SIGINT,
// SIGTERM, SIGHUP, and the crash signals SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// whose handlers restore with async-signal-safe calls only and then re-raise.
// One session at a time (the signal handlers need it in one place).
#pragma once

#include <string>

namespace pc::host {

struct TermSize {
  int cols = 80;
  int rows = 25;
  int cell_px_w = 0;  // 0: the terminal does not say
  int cell_px_h = 0;
};

class TtySession {
 public:
  TtySession() = default;
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // in_fd: where keys come from (raw mode only when it is a terminal);
  // out_fd: the terminal written to. The host writes through output_fd(), a
  // non-blocking descriptor of its own on the same terminal.
  bool open(int in_fd, int out_fd, std::string& error);

  // Back to the normal screen, raw mode kept: the final screen is printed there.
  void leave_alternate_screen();

  // Everything as it was; safe to call twice.
  void restore();

  bool is_open() const { return open_; }
  bool has_input() const { return input_; }
  int input_fd() const { return in_fd_; }
  int output_fd() const { return write_fd_; }
  TermSize size() const;

  // True once for every SIGWINCH since the last call.
  static bool take_resized();

 private:
  bool open_ = false;
  bool input_ = false;
  int in_fd_ = -1;
  int write_fd_ = -1;
  bool own_write_fd_ = false;
};

}  // namespace pc::host
