// The headless host: no display, no sleeping. Every wait jumps the clock, so
// a run is a pure function of its key script, fast and repeatable. When the
// program waits for a key after the script is used up, the run stops (exit 3).
#pragma once

#include <memory>

#include "platform/host/run/frontend.h"

namespace pc::host {

// `why_no_keys`: what the one line says when the program waits for a key
// that will never come ("... (at N ms)"); empty: that the key script is used
// up.
std::unique_ptr<Frontend> make_headless_host(std::string why_no_keys = {});

}  // namespace pc::host
