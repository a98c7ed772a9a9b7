// Emulated moments as text: milliseconds with up to three decimals, which is
// exactly the clock's microseconds ("46000", "47213.958", "12.5"). The trace
// writes its times so, and the key script and the trace reader read them back
// digit by digit, never through a float, so a moment survives the round trip.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace pc::host {

// The largest moment taken: 2^32 - 1 ms, about 49 days of emulated time.
inline constexpr Micros kMaxExactMs = 0xFFFFFFFFu;

// "12.5" for 12500 us: no trailing zeros, no point for whole milliseconds.
std::string exact_ms_text(Micros us);
void append_exact_ms(std::string& out, Micros us);

// Digits, then optionally a point and one to three digits, at most
// kMaxExactMs; false on anything else (a sign, a space, an exponent).
bool parse_exact_ms(std::string_view text, Micros& us);

// True when `text` has a moment's form but is beyond kMaxExactMs, so that a
// message names the size, not the form; exact_ms_limit_text() says the limit.
bool exact_ms_too_large(std::string_view text);
std::string exact_ms_limit_text();

}  // namespace pc::host
