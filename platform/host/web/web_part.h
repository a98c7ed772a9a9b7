// The web host as an optional part (modules/optional_part.h), linked into
// the web build's programs: the host table lists it only there.
#pragma once

#include "platform/host/modules/optional_part.h"
#include "platform/host/run/host_entry.h"

namespace pc::host {

// The part's entry is the web host's (web_host.h).
inline constexpr OptionalPart<HostEntry> kWebPart{"web"};

}  // namespace pc::host
