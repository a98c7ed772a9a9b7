/*
 * A failed start throws and so stops the run; a failed finish is added to the shared errors, as
 * the run is already over.
 */
#include "platform/host/outputs/record/recording_output.h"

#include "platform/exit_status.h"
#include "platform/machine.h"

namespace pc::host {

void RecordingOutput::start(Machine& machine) {
  std::string error;
  if (!recording_.start(machine, error)) throw RunStopped{kExitFileError, error};
}

void RecordingOutput::finish(Machine& machine, const RunEnd& end) {
  if (!recording_.recording()) return;
  std::string error;
  if (!recording_.finish(machine, end.end_us, error)) errors_.add(error);
}

}  // namespace pc::host
