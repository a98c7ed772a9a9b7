// The PC speaker: timer channel 2 (ports 42h/43h) feeding the speaker through
// the gate and data bits of port 61h. The speaker sounds while both bits 0 and
// 1 of port 61h are set, at 1193181.67 Hz / divisor. Every change of what the
// speaker plays is kept with its emulated time, for hosts to turn into sound.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace pc {

// The timer's input clock, and its whole hertz, which programs divide by a
// tone's frequency to get the divisor.
inline constexpr double kTimerHz = 1193181.6667;
inline constexpr std::uint32_t kTimerWholeHz = static_cast<std::uint32_t>(kTimerHz);

// The ports of the timer and the speaker.
inline constexpr std::uint16_t kTimerChannel0 = 0x40;
inline constexpr std::uint16_t kTimerChannel1 = 0x41;
inline constexpr std::uint16_t kTimerChannel2 = 0x42;   // the speaker's tone
inline constexpr std::uint16_t kTimerControl = 0x43;    // mode bytes
inline constexpr std::uint16_t kSpeakerControl = 0x61;  // bit 0 gate of channel 2, bit 1 data

struct ToneChange {
  Micros t_us = 0;
  double hz = 0;  // 0: silent
};

class Speaker {
 public:
  void write_port(std::uint16_t port, std::uint8_t value, Micros now_us);
  std::uint8_t read_port(std::uint16_t port) const;

  double playing_hz() const;  // 0 when silent
  const std::vector<ToneChange>& history() const { return history_; }

 private:
  void note_change(Micros now_us);

  std::uint16_t divisor_ = 0;     // 0 stands for 65536
  std::uint8_t control_ = 0xB6;   // last mode byte for channel 2 (BIOS: B6h)
  bool low_byte_next_ = true;     // lobyte/hibyte access state of channel 2
  std::uint8_t pending_low_ = 0;  // low byte written, waiting for the high byte
  std::uint8_t port61_ = 0;
  std::vector<ToneChange> history_;
};

}  // namespace pc
