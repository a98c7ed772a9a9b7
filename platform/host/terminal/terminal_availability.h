// Whether the terminal host can run here: standard output is a terminal that
// can address the cursor (terminfo.h).
#pragma once

#include <string>

#include "platform/host/run/host_entry.h"

namespace pc::host {

Availability terminal_availability(const LaunchOptions& options, std::string& why);

}  // namespace pc::host
