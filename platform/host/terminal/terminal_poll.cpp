/*
 * Sleeps in ppoll() until input, room for output, a wake-up from the stop signals or the timeout,
 * and reports what came.
 */
#include "platform/host/terminal/terminal_poll.h"

#include <poll.h>

#include <ctime>

#include "platform/host/run/stop_signals.h"

namespace pc::host {

TerminalPoll poll_terminal(int input_fd, int output_fd, std::chrono::nanoseconds wait) {
  pollfd fds[3];
  nfds_t n = 0;
  const nfds_t read_at = n;
  if (input_fd >= 0) fds[n++] = pollfd{input_fd, POLLIN, 0};
  // Without an input descriptor the output takes slot 0, so its place is noted rather than fixed.
  const nfds_t write_at = n;
  if (output_fd >= 0) fds[n++] = pollfd{output_fd, POLLOUT, 0};
  if (StopSignals::wake_fd() >= 0) fds[n++] = pollfd{StopSignals::wake_fd(), POLLIN, 0};
  const auto ns = wait.count() > 0 ? wait.count() : 0;
  // 1,500,000,000 ns splits into 1 s and 500,000,000 ns.
  timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  const int ready = ::ppoll(fds, n, &ts, nullptr);
  StopSignals::drain_wake();
  TerminalPoll result;
  result.woken = ready != 0;  // -1: a signal
  if (ready > 0) {
    // A hang-up or error counts as input, so that the caller's read() meets it.
    result.input = input_fd >= 0 && (fds[read_at].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    result.writable = output_fd >= 0 && (fds[write_at].revents & POLLOUT) != 0;
  }
  return result;
}

}  // namespace pc::host
