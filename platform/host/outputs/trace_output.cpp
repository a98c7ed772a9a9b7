/*
 * Lends its trace writer to the machine from start to finish, then adds the exit record and closes
 * the file.
 */
#include "platform/host/outputs/trace_output.h"

#include "platform/machine.h"

namespace pc::host {

void TraceOutput::start(Machine& machine) {
  std::string error;
  if (!trace_.open(file_, error)) {
    errors_.add(error);
    return;
  }
  if (!program_.empty()) trace_.record_program(machine.now_us(), program_);
  machine.trace = &trace_;
}

void TraceOutput::finish(Machine& machine, const RunEnd& end) {
  // Cleared only if it is still this writer, which another may have replaced.
  if (machine.trace == &trace_) machine.trace = nullptr;
  if (!trace_.is_open()) return;
  trace_.record(end.end_us, "exit", {{"code", end.exit_code}});
  std::string error;
  if (!trace_.close(error)) errors_.add(error);
}

}  // namespace pc::host
