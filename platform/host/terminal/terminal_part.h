// The terminal host as an optional part (modules/optional_part.h), always
// linked in where it is built: the host table lists it only where it is.
#pragma once

#include "platform/host/modules/optional_part.h"
#include "platform/host/run/host_entry.h"

namespace pc::host {

// The part's entry is the terminal host's (terminal_host.h).
inline constexpr OptionalPart<HostEntry> kTerminalPart{"terminal"};

}  // namespace pc::host
