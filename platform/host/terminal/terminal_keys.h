// The terminal's keys: its input read as it comes and decoded
// (key_decoder.h) on the steady clock; an Esc that no sequence byte follows
// in time becomes the Esc key at a tick().
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/host/run/real_time.h"
#include "platform/host/terminal/key_decoder.h"

namespace pc::host {

class TerminalKeys {
 public:
  using SteadyClock = RealTimePace::WallClock;

  // Typed while the terminal was asked what it shows (screen_setup.h).
  std::string& early() { return early_; }
  void decode_early();
  // Reads what came on `fd`; the end of input, or an error, closes it.
  void read(int fd);
  bool closed() const { return closed_; }
  void tick();
  // `wait`, or less where an open escape sequence is due a tick() sooner.
  SteadyClock::duration wait_at_most(SteadyClock::duration wait) const;
  bool escape_open() const { return decoder_.deadline_us().has_value(); }
  // The keys decoded so far, taken.
  std::vector<DecodedKey> take() { return std::exchange(keys_, {}); }
  // After a stop: a sequence half read is dropped.
  void reset_decoder() { decoder_ = KeyDecoder(); }

 private:
  KeyDecoder decoder_;
  std::vector<DecodedKey> keys_;
  std::string early_;
  bool closed_ = false;
};

}  // namespace pc::host
