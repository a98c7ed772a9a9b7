/*
 * Turns the terminal's bytes into keys: early bytes, fresh reads and ticks all go through one
 * decoder, stamped in steady-clock microseconds, and the keys gather in keys_ until taken.
 */
#include "platform/host/terminal/terminal_keys.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace pc::host {
namespace {

std::uint64_t steady_us() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        TerminalKeys::SteadyClock::now().time_since_epoch())
                                        .count());
}

}  // namespace

void TerminalKeys::decode_early() { decoder_.feed(early_, steady_us(), keys_); }

void TerminalKeys::read(int fd) {
  char buf[256];
  const ssize_t got = ::read(fd, buf, sizeof buf);
  if (got <= 0) {
    // Zero bytes is the end of input; EINTR and EAGAIN only mean nothing came this time, so the
    // input stays open.
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) closed_ = true;
    return;
  }
  decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), steady_us(), keys_);
}

void TerminalKeys::tick() { decoder_.tick(steady_us(), keys_); }

TerminalKeys::SteadyClock::duration TerminalKeys::wait_at_most(SteadyClock::duration wait) const {
  if (const auto esc = decoder_.deadline_us()) {
    const std::uint64_t t = steady_us();
    // A deadline already past counts as 0, since the unsigned subtraction would wrap to a huge
    // wait.
    const auto until_esc = std::chrono::microseconds(*esc > t ? *esc - t : 0);
    if (until_esc < wait) wait = until_esc;
  }
  return wait;
}

}  // namespace pc::host
