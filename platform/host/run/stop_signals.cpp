#include "platform/host/run/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace pc::host {
namespace {

volatile sig_atomic_t g_pending = 0;
void (*volatile g_last_resort)() = nullptr;
int g_wake[2] = {-1, -1};

// The browser sends no signals, and has no pipes to wake a sleep: there a
// StopSignals does nothing.
#ifndef __EMSCRIPTEN__
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kStopSignals.size()> g_old{};

void on_stop_signal(int sig) {
  const int saved_errno = errno;
  if (g_pending != 0) {
    if (void (*restore)() = g_last_resort) restore();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
  g_pending = sig;
  StopSignals::wake_from_handler();
  errno = saved_errno;
}
#endif

}  // namespace

StopSignals::StopSignals() {
  g_pending = 0;
#ifndef __EMSCRIPTEN__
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
#endif
}

StopSignals::~StopSignals() {
#ifndef __EMSCRIPTEN__
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    ::sigaction(kStopSignals[i], &g_old[i], nullptr);
#endif
  g_last_resort = nullptr;
  for (int& fd : g_wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  g_pending = 0;
}

int StopSignals::pending() { return g_pending; }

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
