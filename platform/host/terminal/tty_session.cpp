// Raw mode, the alternate screen and their restoring on every way out.
#include "platform/host/terminal/tty_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/run/stop_signals.h"

namespace pc::host {
namespace {

// ST first, so that an image sequence cut short by a signal is ended.
constexpr char kResetNormal[] = "\x1b\\\x1b[0m\x1b[?25h";
constexpr char kResetAlternate[] = "\x1b\\\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[H\x1b[2J";

// The stop signals (SIGINT, SIGTERM, SIGHUP) only while nobody else handles
// them: in a run the launcher's StopSignals does, and the terminal is given
// back by the run's clean end.
constexpr std::array<int, 7> kRestoreSignals = {SIGINT,  SIGTERM, SIGHUP, SIGSEGV,
                                                SIGABRT, SIGBUS,  SIGFPE};
constexpr std::size_t kStopSignalCount = 3;

// What the signal handlers need, in one place.
struct Saved {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t alternate = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t stop_asked = 0;
  volatile sig_atomic_t continued = 0;
  int in_fd = -1;
  int out_fd = -1;
  bool have_termios = false;
  termios modes{};
  termios raw{};
  int out_flags = 0;
  std::array<struct sigaction, kRestoreSignals.size()> old_actions{};
  std::array<bool, kRestoreSignals.size()> installed{};
  struct sigaction old_winch {};
  struct sigaction old_tstp {};
  struct sigaction old_cont {};
  bool atexit_done = false;
  std::array<char, 256> leaving{};  // set_leaving_sequence()
  volatile sig_atomic_t leaving_length = 0;
};
Saved g_saved;

void write_all(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The descriptor is blocking again by now; a rare race with open().
        continue;
      }
      return;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: fcntl, write and tcsetattr only.
void restore_now() {
  if (!g_saved.active) return;
  g_saved.active = 0;
  ::fcntl(g_saved.out_fd, F_SETFL, g_saved.out_flags & ~O_NONBLOCK);
  if (g_saved.alternate) {
    write_all(g_saved.out_fd, kResetNormal, 2);  // ST: an image cut short is ended first
    write_all(g_saved.out_fd, g_saved.leaving.data(),
              static_cast<std::size_t>(g_saved.leaving_length));
    write_all(g_saved.out_fd, kResetAlternate, sizeof kResetAlternate - 1);
  } else
    write_all(g_saved.out_fd, kResetNormal, sizeof kResetNormal - 1);
  g_saved.alternate = 0;
  if (g_saved.have_termios) ::tcsetattr(g_saved.in_fd, TCSANOW, &g_saved.modes);
}

void on_fatal_signal(int sig) {
  const int saved_errno = errno;
  restore_now();
  errno = saved_errno;
  // SA_RESETHAND put the default action back: the signal now does what it
  // would have done without us.
  ::raise(sig);
}

// A resize wakes the host's sleep at once, whenever it comes.
void on_winch(int) {
  const int saved_errno = errno;
  g_saved.resized = 1;
  StopSignals::wake_from_handler();
  errno = saved_errno;
}

// Job control: the handlers only note it; the host gives the terminal back,
// stops, and takes the terminal again (suspend(), resume()) at its next wait.
void on_tstp(int) {
  const int saved_errno = errno;
  g_saved.stop_asked = 1;
  StopSignals::wake_from_handler();
  errno = saved_errno;
}

void on_cont(int) {
  const int saved_errno = errno;
  g_saved.continued = 1;
  StopSignals::wake_from_handler();
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), struct sigaction* old) {
  struct sigaction act {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  ::sigaction(sig, &act, old);
}

void restore_at_exit() { restore_now(); }

}  // namespace

TtySession::~TtySession() { restore(); }

void TtySession::set_leaving_sequence(std::string_view sequence) {
  g_saved.leaving_length = 0;
  const std::size_t n = std::min(sequence.size(), g_saved.leaving.size());
  std::copy_n(sequence.data(), n, g_saved.leaving.data());
  g_saved.leaving_length = static_cast<sig_atomic_t>(n);
}

bool TtySession::open(int in_fd, int out_fd, std::string& error) {
  if (!::isatty(out_fd)) {
    error = "standard output is not a terminal";
    return false;
  }
  // A descriptor of our own, so that non-blocking writes do not change the
  // shell's standard output.
  write_fd_ = -1;
  if (const char* name = ::ttyname(out_fd))
    write_fd_ = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  own_write_fd_ = write_fd_ >= 0;
  if (!own_write_fd_) write_fd_ = out_fd;

  in_fd_ = in_fd;
  input_ = ::isatty(in_fd) != 0;
  g_saved.in_fd = in_fd;
  g_saved.out_fd = write_fd_;
  g_saved.out_flags = ::fcntl(write_fd_, F_GETFL) & ~O_NONBLOCK;
  g_saved.have_termios = input_ && ::tcgetattr(in_fd, &g_saved.modes) == 0;
  input_ = g_saved.have_termios;

  struct sigaction act {};
  act.sa_handler = on_fatal_signal;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kRestoreSignals.size(); ++i) {
    struct sigaction old {};
    ::sigaction(kRestoreSignals[i], nullptr, &old);
    g_saved.installed[i] = i >= kStopSignalCount || old.sa_handler == SIG_DFL;
    if (g_saved.installed[i]) ::sigaction(kRestoreSignals[i], &act, &g_saved.old_actions[i]);
  }
  // A second stop signal to a run that does not end gives the terminal back
  // before the process goes.
  StopSignals::set_last_resort(restore_now);
  install(SIGWINCH, on_winch, &g_saved.old_winch);
  g_saved.stop_asked = 0;
  g_saved.continued = 0;
  install(SIGTSTP, on_tstp, &g_saved.old_tstp);
  install(SIGCONT, on_cont, &g_saved.old_cont);
  if (!g_saved.atexit_done) {
    std::atexit(restore_at_exit);
    g_saved.atexit_done = true;
  }

  if (g_saved.have_termios) {
    termios raw = g_saved.modes;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_saved.raw = raw;
    g_saved.active = 1;
    if (::tcsetattr(in_fd, TCSANOW, &raw) != 0) {
      error = std::string("cannot set the terminal's raw mode: ") + std::strerror(errno);
      restore();
      return false;
    }
  }
  g_saved.active = 1;
  g_saved.alternate = 1;
  ::fcntl(write_fd_, F_SETFL, g_saved.out_flags & ~O_NONBLOCK);
  write_all(write_fd_, kEnter, sizeof kEnter - 1);
  if (own_write_fd_) ::fcntl(write_fd_, F_SETFL, g_saved.out_flags | O_NONBLOCK);
  open_ = true;
  return true;
}

void TtySession::leave_alternate_screen() {
  if (!open_ || !g_saved.alternate) return;
  ::fcntl(write_fd_, F_SETFL, g_saved.out_flags & ~O_NONBLOCK);
  constexpr char kLeave[] = "\x1b[0m\x1b[?1049l";
  write_all(write_fd_, kLeave, sizeof kLeave - 1);
  g_saved.alternate = 0;
}

void TtySession::restore() {
  if (!open_ && !g_saved.active) return;
  restore_now();
  if (open_) {
    for (std::size_t i = 0; i < kRestoreSignals.size(); ++i)
      if (g_saved.installed[i]) ::sigaction(kRestoreSignals[i], &g_saved.old_actions[i], nullptr);
    ::sigaction(SIGWINCH, &g_saved.old_winch, nullptr);
    ::sigaction(SIGTSTP, &g_saved.old_tstp, nullptr);
    ::sigaction(SIGCONT, &g_saved.old_cont, nullptr);
    StopSignals::set_last_resort(nullptr);
  }
  if (own_write_fd_) ::close(write_fd_);
  own_write_fd_ = false;
  write_fd_ = -1;
  open_ = false;
}

TermSize TtySession::size() const {
  TermSize s;
  winsize ws{};
  if (::ioctl(write_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    s.cols = ws.ws_col;
    s.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      s.cell_px_w = ws.ws_xpixel / ws.ws_col;
      s.cell_px_h = ws.ws_ypixel / ws.ws_row;
    }
  }
  return s;
}

void TtySession::suspend() {
  if (!open_) return;
  const bool alternate = g_saved.alternate;
  restore_now();
  // Stopped here, by SIGTSTP's own action, until SIGCONT.
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  resume(alternate);
}

void TtySession::resume(bool alternate) {
  if (!open_) return;
  ::fcntl(write_fd_, F_SETFL, g_saved.out_flags & ~O_NONBLOCK);
  if (g_saved.have_termios) ::tcsetattr(in_fd_, TCSANOW, &g_saved.raw);
  g_saved.active = 1;
  if (alternate) {
    g_saved.alternate = 1;
    write_all(write_fd_, kEnter, sizeof kEnter - 1);
  }
  if (own_write_fd_) ::fcntl(write_fd_, F_SETFL, g_saved.out_flags | O_NONBLOCK);
}

bool TtySession::take_stop_request() {
  if (!g_saved.stop_asked) return false;
  g_saved.stop_asked = 0;
  return true;
}

bool TtySession::take_continued() {
  if (!g_saved.continued) return false;
  g_saved.continued = 0;
  return true;
}

bool TtySession::take_resized() {
  if (!g_saved.resized) return false;
  g_saved.resized = 0;
  return true;
}

}  // namespace pc::host
