// The PC speaker behind timer channel 2 and port 61h.
//
// In:  writes to 42h (channel 2 count), 43h (timer mode byte) and 61h (bit 0
//      gate of channel 2, bit 1 speaker data enable), with their times.
// Out: history(), one ToneChange each time what the speaker plays changes,
//      which hosts turn into sound (the headless host into a WAV file).
#include "platform/speaker.h"

namespace pc {

void Speaker::write_port(std::uint16_t port, std::uint8_t value, Micros now_us) {
  switch (port) {
    case kTimerControl:
      if ((value >> 6) == 2) {  // a mode byte for channel 2
        const unsigned access = (value >> 4) & 3;
        if (access == 0) break;  // counter latch command: nothing to change
        control_ = value;
        low_byte_next_ = true;
      }
      break;
    case kTimerChannel2: {
      const unsigned access = (control_ >> 4) & 3;
      if (access == 1) {
        divisor_ = value;
      } else if (access == 2) {
        divisor_ = static_cast<std::uint16_t>(value << 8);
      } else if (low_byte_next_) {  // lobyte/hibyte: the count loads with the high byte
        pending_low_ = value;
        low_byte_next_ = false;
        break;
      } else {
        divisor_ = static_cast<std::uint16_t>(value << 8 | pending_low_);
        low_byte_next_ = true;
      }
      note_change(now_us);
      break;
    }
    case kSpeakerControl:
      port61_ = value;
      note_change(now_us);
      break;
    default:
      break;
  }
}

std::uint8_t Speaker::read_port(std::uint16_t port) const {
  if (port == kSpeakerControl) return port61_;
  return 0xFF;
}

double Speaker::playing_hz() const {
  if ((port61_ & 3) != 3) return 0;
  return kTimerHz / (divisor_ == 0 ? 65536.0 : divisor_);
}

void Speaker::note_change(Micros now_us) {
  const double hz = playing_hz();
  const double before = history_.empty() ? 0 : history_.back().hz;
  if (hz != before) history_.push_back({now_us, hz});
}

}  // namespace pc
