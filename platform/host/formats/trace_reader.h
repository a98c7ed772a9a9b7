// A --trace line read back: the JSON object that TraceWriter writes,
// {"t": ms, "ev": "...", "name": integer...}, t in emulated milliseconds
// with at most three decimals, taken exactly (never through a float).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace pc::host {

struct TraceEvent {
  Micros t_us = 0;
  std::string ev;
  std::vector<std::pair<std::string, std::int64_t>> fields;  // the integer fields, in order
  std::vector<std::pair<std::string, std::string>> texts;    // the string fields but "ev"

  std::optional<std::int64_t> field(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
};

// False, with `why` (a few words), when `line` is not one JSON object with a
// time "t" and an event "ev", its other members integers or strings.
bool parse_trace_line(std::string_view line, TraceEvent& event, std::string& why);

}  // namespace pc::host
