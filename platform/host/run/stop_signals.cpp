#include "platform/host/run/stop_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/host/formats/left_behind.h"

namespace pc::host {
namespace {

// Taken by an exchange, so that of two signals at once, one nested in the
// other's handler, exactly one is the first.
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs it lock-free");
void (*volatile g_last_resort)() = nullptr;
int g_wake[2] = {-1, -1};

// The browser sends no signals, and has no pipes to wake a sleep: there a
// StopSignals does nothing.
#ifndef __EMSCRIPTEN__
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
// Signals that end the process as they always do, but only once the terminal
// is given back and no temporary file or empty name is left behind.
constexpr std::array<int, 6> kEndingSignals = {SIGQUIT, SIGUSR1,   SIGUSR2,
                                               SIGALRM, SIGVTALRM, SIGXCPU};
// A reader gone from a pipe, or a file grown past the size limit, is a write
// that fails (EPIPE, EFBIG), reported as the file's error: not a reason to
// lose the run's other files.
constexpr std::array<int, 2> kIgnoredSignals = {SIGPIPE, SIGXFSZ};
std::array<struct sigaction, kStopSignals.size()> g_old{};
std::array<struct sigaction, kEndingSignals.size()> g_old_ending{};
std::array<struct sigaction, kIgnoredSignals.size()> g_old_ignored{};

// The program's name for the lines a handler writes, and the signal that
// ends the process.
char g_program[64] = {};
volatile sig_atomic_t g_ending = 0;

const char* signal_name(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    case SIGALRM:
      return "SIGALRM";
    case SIGVTALRM:
      return "SIGVTALRM";
    case SIGXCPU:
      return "SIGXCPU";
    default:
      return "a signal";
  }
}

// "PROGRAM: FILE not written (ended by SIGTERM); the earlier file of that
// name is kept", with write() alone.
void say_not_written(const char* file, bool earlier_kept) {
  char line[PATH_MAX + 192];
  std::size_t n = 0;
  const auto add = [&](const char* text) {
    for (; *text != '\0' && n < sizeof line - 1; ++text) line[n++] = *text;
  };
  add(g_program);
  add(": ");
  add(file);
  add(" not written (ended by ");
  add(signal_name(g_ending));
  add(earlier_kept ? "); the earlier file of that name is kept" : ")");
  line[n++] = '\n';
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, n);
}

// From a handler of `sig`: the process ends by it, as if never caught
// (a shell sees the signal, SIGQUIT still dumps its core).
[[noreturn]] void end_by(int sig) {
  if (void (*restore)() = g_last_resort) restore();
  g_ending = sig;
  remove_left_behind(say_not_written);
  ::signal(sig, SIG_DFL);
  sigset_t just_it;
  sigemptyset(&just_it);
  sigaddset(&just_it, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &just_it, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // not reached
}

void on_stop_signal(int sig) {
  const int saved_errno = errno;
  if (g_pending.exchange(sig) != 0) end_by(sig);
  StopSignals::wake_from_handler();
  errno = saved_errno;
}

void on_ending_signal(int sig) { end_by(sig); }
#endif

}  // namespace

StopSignals::StopSignals([[maybe_unused]] std::string_view program) {
  g_pending = 0;
#ifndef __EMSCRIPTEN__
  const std::size_t n = std::min(program.size(), sizeof g_program - 1);
  std::memcpy(g_program, program.data(), n);
  g_program[n] = '\0';
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction act {};
  act.sa_handler = on_stop_signal;
  sigemptyset(&act.sa_mask);
  // Reads and writes go on after the handler; poll() returns early all the same.
  act.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    ::sigaction(kStopSignals[i], nullptr, &g_old[i]);
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (g_old[i].sa_handler != SIG_IGN) ::sigaction(kStopSignals[i], &act, nullptr);
  }
  struct sigaction ending = act;
  ending.sa_handler = on_ending_signal;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &g_old_ending[i]);
    // Only where the signal would end the process anyway.
    if (g_old_ending[i].sa_handler == SIG_DFL) ::sigaction(kEndingSignals[i], &ending, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < kIgnoredSignals.size(); ++i)
    ::sigaction(kIgnoredSignals[i], &ignore, &g_old_ignored[i]);
#endif
}

StopSignals::~StopSignals() {
#ifndef __EMSCRIPTEN__
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    ::sigaction(kStopSignals[i], &g_old[i], nullptr);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    ::sigaction(kEndingSignals[i], &g_old_ending[i], nullptr);
  for (std::size_t i = 0; i < kIgnoredSignals.size(); ++i)
    ::sigaction(kIgnoredSignals[i], &g_old_ignored[i], nullptr);
#endif
  g_last_resort = nullptr;
  for (int& fd : g_wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  g_pending = 0;
}

int StopSignals::pending() { return g_pending.load(std::memory_order_relaxed); }

int StopSignals::wake_fd() { return g_wake[0]; }

void StopSignals::drain_wake() {
  char buf[64];
  if (g_wake[0] >= 0)
    while (::read(g_wake[0], buf, sizeof buf) > 0) {
    }
}

void StopSignals::wake_from_handler() {
  if (g_wake[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
  }
}

void StopSignals::set_last_resort(void (*restore)()) { g_last_resort = restore; }

const char* StopSignals::describe(int signal) {
  switch (signal) {
    case SIGINT:
      return "interrupted by SIGINT";
    case SIGTERM:
      return "stopped by SIGTERM";
    case SIGHUP:
      return "stopped by SIGHUP (the terminal hung up)";
    default:
      return "stopped by a signal";
  }
}

}  // namespace pc::host
