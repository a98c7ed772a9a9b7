// Non-blocking terminal output for the terminal host.
#include "platform/host/terminal/tty_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace pc::host {

void TtyOutput::send(std::string_view bytes) {
  if (sent_ == buffer_.size()) {
    buffer_.clear();
    sent_ = 0;
  }
  buffer_.append(bytes);
  flush();
}

bool TtyOutput::flush() {
  while (sent_ < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + sent_, buffer_.size() - sent_);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return false;
      buffer_.clear();  // the terminal is gone: nothing more will be taken
      sent_ = 0;
      return true;
    }
    sent_ += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  sent_ = 0;
  return true;
}

void TtyOutput::drain() {
  // A terminal that takes nothing for this long is not coming back (a
  // stopped remote link): the rest is dropped rather than hanging the exit.
  constexpr int kGiveUpMs = 3000;
  int idle_ms = 0;
  std::size_t last = waiting();
  while (!flush()) {
    if (waiting() < last) {
      last = waiting();
      idle_ms = 0;
    } else if ((idle_ms += 100) >= kGiveUpMs) {
      break;
    }
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, 100);
  }
  buffer_.clear();
  sent_ = 0;
}

bool TtyOutput::backed_up() const {
  if (waiting() > 0) return true;
  int queued = 0;
  return ::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > static_cast<int>(kBackedUpBytes);
}

}  // namespace pc::host
