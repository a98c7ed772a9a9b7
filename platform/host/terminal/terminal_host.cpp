// Placeholder until the terminal host lands.
#include "platform/host/terminal/terminal_host.h"

namespace pc::host {

std::unique_ptr<HostBase> make_terminal_host(const LaunchOptions&, std::string_view) { return nullptr; }

}  // namespace pc::host
