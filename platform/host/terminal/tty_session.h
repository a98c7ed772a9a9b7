// The terminal as the host takes it over and gives it back.
//
// open() saves the terminal's modes, puts it in raw mode, switches to the
// alternate screen and hides the cursor; restore() undoes all of it, and so
// does every way out of the process: a normal return or exit (atexit), the
// crash signals SIGSEGV, SIGABRT, SIGBUS, SIGFPE, and SIGINT, SIGTERM, SIGHUP
// where nobody else handles them (in a run, StopSignals does: the run ends
// cleanly and restores), whose handlers restore with async-signal-safe calls
// only and then re-raise.
//
// Job control: SIGTSTP (kill -TSTP, or Ctrl-Z as the host reads it) and
// SIGCONT are only noted by their handlers; the host then calls suspend(),
// which gives the terminal back, stops the process and takes the terminal
// again once it is continued, or resume() after a SIGCONT that came without
// (a SIGSTOP from outside, after which the shell may have reset the modes).
// One session at a time (the signal handlers need it in one place).
#pragma once

#include <string>
#include <string_view>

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

  // Sent before the alternate screen is left on every way out (restore,
  // suspend, signals): what takes the host's images off (at most 255 bytes).
  static void set_leaving_sequence(std::string_view sequence);

  // The terminal as it was, the process stopped (SIGTSTP's own action) until
  // SIGCONT, then raw mode and the alternate screen again (cleared: the host
  // draws everything anew).
  void suspend();
  // Raw mode again, and the alternate screen (cleared) when `alternate`.
  void resume(bool alternate = true);

  bool is_open() const { return open_; }
  bool has_input() const { return input_; }
  int input_fd() const { return in_fd_; }
  int output_fd() const { return write_fd_; }
  TermSize size() const;

  // True once for every SIGWINCH since the last call.
  static bool take_resized();
  // True once for every SIGTSTP, or SIGCONT, since the last call.
  static bool take_stop_request();
  static bool take_continued();

 private:
  bool open_ = false;
  bool input_ = false;
  int in_fd_ = -1;
  int write_fd_ = -1;
  bool own_write_fd_ = false;
};

}  // namespace pc::host
