// The shots of a run: each timed shot at its emulated moment, the 'end' shots
// with the screen as the program left it (at a stop for want of keys, as it
// stood then). A timed shot later than the run's end is reported, never
// silently missing.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/host/options/options.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/host/run/run_part.h"

namespace pc::host {

class ShotOutput final : public RunPart {
 public:
  ShotOutput(const std::vector<Shot>& shots, ShotProgram program, FileErrors& errors);

  Micros next_event_us(Micros now_us) const override;
  void on_time(Machine& machine) override;
  void on_stop(Machine& machine) override;
  void finish(Machine& machine, const RunEnd& end) override;

 private:
  void write_end_shots(const Machine& machine);

  std::vector<Shot> timed_;  // by time
  std::vector<Shot> at_end_;
  std::size_t next_ = 0;
  bool end_written_ = false;
  ShotProgram program_;  // for the SAUCE records of .bin and .xb
  FileErrors& errors_;
};

}  // namespace pc::host
