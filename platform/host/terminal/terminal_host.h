// The terminal host: the emulated text page (and, through chafa, the 256-colour
// picture) in a text terminal, raw keyboard input, in step with the wall clock.
#pragma once

#include <memory>
#include <string_view>

#include "platform/host/host_base.h"

namespace pc::host {

std::unique_ptr<HostBase> make_terminal_host(const LaunchOptions& options,
                                             std::string_view program_name);

}  // namespace pc::host
