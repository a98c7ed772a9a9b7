// Placeholder until the window host lands: no display is ever available.
#include "platform/host/window/window_host.h"

namespace pc::host {

bool window_available() { return false; }
std::unique_ptr<HostBase> make_window_host(const LaunchOptions&, std::string_view) { return nullptr; }

}  // namespace pc::host
