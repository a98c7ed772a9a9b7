// Terminal input bytes -> PC keys.
//
// In:  the bytes a terminal in raw mode sends (keys, escape sequences of the
//      cursor and function keys in their VT, xterm and Linux console forms).
// Out: (character, scan code) pairs as the BIOS buffer holds them,
//      Ctrl-Break for Ctrl-C, a request to suspend for Ctrl-Z, and the
//      terminal's replies to "ESC [ c"; strings (DCS, APC, OSC: late answers
//      to the host's questions) are dropped.
// A lone Esc is told apart from the start of a sequence by time: an Esc that
// no sequence byte follows within kEscTimeoutUs is the Esc key. Sequences
// may arrive split over several reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/keys/key_stroke.h"

namespace pc::host {

struct DecodedKey : KeyStroke {
  bool reply = false;    // the terminal's answer to a device attributes query, not a key
  bool suspend = false;  // Ctrl-Z: stop the program as the shell's job control does, not a key
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

class KeyDecoder {
 public:
  static constexpr std::uint64_t kEscTimeoutUs = 40'000;

  // Bytes read at time now_us (any clock in microseconds); decoded keys are appended.
  void feed(std::string_view bytes, std::uint64_t now_us, std::vector<DecodedKey>& out);
  // Time passed with no new byte: a pending Esc whose time is up becomes a key.
  void tick(std::uint64_t now_us, std::vector<DecodedKey>& out);
  // When tick() must be called next; nullopt while nothing is pending.
  std::optional<std::uint64_t> deadline_us() const;

 private:
  void decode_pending(bool timed_out, std::vector<DecodedKey>& out);

  std::string pending_;
  std::uint64_t pending_since_us_ = 0;
};

}  // namespace pc::host
