// The output parts a run carries, made from the command line: the part of
// each kind of the output table (options.h) that the options ask for, the
// same in every host.
#pragma once

#include "platform/host/options/options.h"
#include "platform/host/run/run.h"

namespace pc::host {

// `headless`: the run goes as fast as it can, so a long recording shows its
// progress on standard error (when that is a terminal).
void add_outputs(Run& run, const LaunchOptions& options, bool headless);

}  // namespace pc::host
