// The headless host: no display, no sleeping. Every wait jumps the clock, so
// a run is a pure function of its key script, fast and repeatable. When the
// program waits for a key after the script is used up, the run stops (exit 3).
#pragma once

#include <memory>

#include "platform/host/frontend.h"

namespace pc::host {

std::unique_ptr<Frontend> make_headless_host();

}  // namespace pc::host
