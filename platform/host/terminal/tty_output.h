// Bytes on their way to the terminal, written without blocking.
//
// A frame is handed over whole; what the terminal does not take at once
// waits here and goes out while the host sleeps. While anything waits (or the
// terminal's own queue is long) the host renders no new frame: a slow
// terminal drops frames instead of falling behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc::host {

class TtyOutput {
 public:
  static constexpr std::size_t kBackedUpBytes = 4 * 1024;

  void set_fd(int fd) { fd_ = fd; }

  void send(std::string_view bytes);  // queues, then writes what it can
  bool flush();                       // writes what it can; true when nothing waits
  void drain();                       // waits until everything is written (or the terminal is gone)
  std::size_t waiting() const { return buffer_.size() - sent_; }
  // Bytes wait here, or more than kBackedUpBytes in the terminal's queue.
  bool backed_up() const;

 private:
  int fd_ = -1;
  std::string buffer_;
  std::size_t sent_ = 0;
};

}  // namespace pc::host
