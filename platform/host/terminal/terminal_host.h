// The terminal host: the emulated text page (and the 256-colour picture) in a
// text terminal, raw keyboard input, in step with the wall clock.
#pragma once

#include "platform/host/run/host_entry.h"

namespace pc::host {

// Runs where standard output is a terminal.
extern const HostEntry kTerminalHost;

}  // namespace pc::host
