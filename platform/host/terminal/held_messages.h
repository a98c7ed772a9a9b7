// Messages written to standard error while the host has the terminal.
//
// On the alternate screen a message would vanish with it, and on the
// picture it would break the frame: while held, what goes to std::cerr is
// kept (when standard error is the terminal), and written out once the
// terminal is given back.
#pragma once

#include <iosfwd>
#include <sstream>

namespace pc::host {

class HeldMessages {
 public:
  HeldMessages() = default;
  ~HeldMessages() { release(); }
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  void hold();
  void release();

 private:
  std::ostringstream messages_;
  std::streambuf* saved_ = nullptr;
};

}  // namespace pc::host
