// The window host: the emulated display in an SDL2 window at 4:3, keyboard,
// speaker sound, in step with the wall clock.
#pragma once

#include "platform/host/run/host_entry.h"

namespace pc::host {

// Runs where a display can be opened.
extern const HostEntry kWindowHost;

}  // namespace pc::host
