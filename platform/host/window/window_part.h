// The window host as an optional part (modules/optional_part.h): SDL2 and the
// display and sound libraries under it are loaded only when a run may open a
// window, where the build makes modules.
#pragma once

#include "platform/host/modules/optional_part.h"
#include "platform/host/run/host_entry.h"

namespace pc::host {

// The part's entry is the window host's (window_host.h).
inline constexpr OptionalPart<HostEntry> kWindowPart{"window"};

// In the program: the window's entry in the host table. With no display
// named it asks the part nothing (so loads no module); otherwise it asks the
// part's entry. A part that does not load makes the host unusable here, with
// the loader's reason (which names the file) as its why.
extern const HostEntry kWindowPartHost;

}  // namespace pc::host
