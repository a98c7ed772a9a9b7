// Where the Machine reports what happened, for --trace: one event at a time,
// at an emulated time, with a few integer fields.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/clock.h"

namespace pc {

using TraceField = std::pair<std::string_view, std::int64_t>;

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // ev: "key-typed" {ch, scan}, "key-read" {ch, scan}, "tone-on" {hz},
  // "tone-off", "mode" {mode}, "exit" {code}.
  virtual void record(Micros t_us, std::string_view ev,
                      std::initializer_list<TraceField> fields) = 0;
};

}  // namespace pc
