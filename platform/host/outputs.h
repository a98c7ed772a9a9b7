// The output parts a run carries, made from the command line: the one place
// that knows every kind of output, so that each works the same in every host.
#pragma once

#include "platform/host/options.h"
#include "platform/host/run.h"

namespace pc::host {

void add_outputs(Run& run, const LaunchOptions& options);

}  // namespace pc::host
