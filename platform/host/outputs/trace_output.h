// The trace file of a run: first the program that made it, then the
// Machine's events as they happen, one JSON object a line (trace_writer.h),
// closed by the run's exit event.
#pragma once

#include <string>

#include "platform/host/formats/trace_writer.h"
#include "platform/host/run/run_part.h"

namespace pc::host {

class TraceOutput final : public RunPart {
 public:
  TraceOutput(std::string file, std::string program, FileErrors& errors)
      : file_(std::move(file)), program_(std::move(program)), errors_(errors) {}

  void start(Machine& machine) override;
  void finish(Machine& machine, const RunEnd& end) override;

 private:
  std::string file_;
  std::string program_;
  TraceWriter trace_;
  FileErrors& errors_;
};

}  // namespace pc::host
