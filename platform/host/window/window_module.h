// The window host as a module (host_module.h): SDL2 and the display and sound
// libraries under it are loaded only when a run may open a window.
#pragma once

#include "platform/host/run/host_entry.h"

// The module's one entry point: the window host's entry (window_host.h).
extern "C" const pc::host::HostEntry* zel_window_host_entry();

namespace pc::host {

inline constexpr const char* kWindowModuleEntry = "zel_window_host_entry";

// In the program: the window's entry in the host table. With no display
// named it loads nothing; otherwise it loads the module and asks the entry
// there. A module that does not load makes the host unusable here, with the
// loader's reason (which names the file) as its why.
extern const HostEntry kWindowModuleHost;

}  // namespace pc::host
