// The window host: the emulated display in an SDL2 window at 4:3, keyboard,
// speaker sound, in step with the wall clock.
#pragma once

#include <memory>
#include <string_view>

#include "platform/host/host_base.h"

namespace pc::host {

// True when a display can be opened (and the window host is built in).
bool window_available();
std::unique_ptr<HostBase> make_window_host(const LaunchOptions& options,
                                           std::string_view program_name);

}  // namespace pc::host
