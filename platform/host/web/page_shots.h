// The shots of the screen that the page asks for (its .txt, .bin and .xb
// buttons), as a part of the run: each is taken at the next whole
// millisecond of emulated time, at the step where a --shot at that moment is
// taken, and written by the command line's shot code (shot_writer.h) to the
// page under the name it asked for. So the file is byte for byte the one that
// `--shot=MS:NAME` writes in a headless run given the same keys.
//
// In:  the names the page asked for (web_ask_shot), the machine at its steps.
// Out: the files, handed to the page by name (page_files.cpp), the moment
//      told first (web_moment); a shot that cannot be taken is a note on the
//      page, not a failure of the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host/outputs/shot_writer.h"
#include "platform/host/run/run_part.h"

namespace pc::host {

class PageShots final : public RunPart {
 public:
  explicit PageShots(ShotProgram program) : program_(std::move(program)) {}

  // A shot of the screen to `name`, taken at the next whole millisecond.
  static void ask(std::string name);

  Micros next_event_us(Micros now_us) const override;
  void on_time(Machine& machine) override;

  // The run is over (its last screen stays): the shots asked for are taken
  // of the screen as it stands.
  void take_now(const Machine& machine);

 private:
  ShotProgram program_;
  mutable std::optional<Micros> at_us_;  // of the shots asked for
};

}  // namespace pc::host
