/*
 * Swaps the buffer behind std::cerr for a string's and back, so text written straight to the file
 * descriptor is not held.
 */
#include "platform/host/terminal/held_messages.h"

#include <unistd.h>

#include <iostream>

namespace pc::host {

void HeldMessages::hold() {
  if (saved_ == nullptr && ::isatty(STDERR_FILENO)) saved_ = std::cerr.rdbuf(messages_.rdbuf());
}

void HeldMessages::release() {
  if (saved_ == nullptr) return;
  std::cerr.rdbuf(saved_);
  saved_ = nullptr;
  std::cerr << messages_.str() << std::flush;
  messages_.str("");
}

}  // namespace pc::host
