// Emulated time and the display's refresh grid.
//
// Time is counted in emulated microseconds from power-on and moves only when a
// program waits (a delay, a key wait, a retrace poll). The VGA refreshes at
// 70.086 Hz: 800 dots x 449 lines at 25.175 MHz, 14268.07 us a refresh (text
// mode, 900 dots at 28.322 MHz, refreshes at the same rate). Refresh k begins at
// refresh_start_us(k) with the vertical retrace, which lasts kRetraceUs.
#pragma once

#include <cstdint>
#include <limits>

namespace pc {

using Micros = std::uint64_t;

inline constexpr Micros kNever = std::numeric_limits<Micros>::max();

// 800 x 449 dots / 25.175 MHz = 14368000 / 1007 us.
inline constexpr std::uint64_t kRefreshNumeratorUs = 14368000;
inline constexpr std::uint64_t kRefreshDenominator = 1007;
inline constexpr Micros kRetraceUs = 64;  // two scan lines of 800 dots

constexpr Micros refresh_start_us(std::uint64_t refresh) {
  return refresh * kRefreshNumeratorUs / kRefreshDenominator;
}

// The refresh in progress at time t: the largest k with refresh_start_us(k) <= t.
// floor(k N / D) <= t  <=>  k N < (t + 1) D  <=>  k <= ((t + 1) D - 1) / N.
constexpr std::uint64_t refresh_at(Micros t) {
  return ((t + 1) * kRefreshDenominator - 1) / kRefreshNumeratorUs;
}

// When the refresh after the one in progress at time t begins.
constexpr Micros next_refresh_start_us(Micros t) { return refresh_start_us(refresh_at(t) + 1); }

constexpr bool in_vertical_retrace(Micros t) {
  return t - refresh_start_us(refresh_at(t)) < kRetraceUs;
}

// The first time after t at which bit 3 of Input Status 1 changes.
constexpr Micros next_retrace_change_us(Micros t) {
  const std::uint64_t k = refresh_at(t);
  const Micros start = refresh_start_us(k);
  if (t - start < kRetraceUs) return start + kRetraceUs;
  return refresh_start_us(k + 1);
}

class Clock {
 public:
  Micros now_us() const { return now_us_; }
  void set_us(Micros t) { now_us_ = t; }

 private:
  Micros now_us_ = 0;
};

}  // namespace pc
