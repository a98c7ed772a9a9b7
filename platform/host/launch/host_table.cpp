#include "platform/host/launch/host_table.h"

#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/host/window/window_part.h"
#if ZEL_HAVE_TERMINAL_HOST
#include "platform/host/terminal/terminal_host.h"
#endif
#if ZEL_HAVE_WEB_HOST
#include "platform/host/web/web_host.h"
#endif

namespace pc::host {
namespace {

const HostEntry kHeadlessHost{
    "headless", [](const LaunchOptions&, std::string&) { return Availability::kHere; },
    [](const LaunchOptions& options, std::string_view, std::string&) {
      return make_headless_host(options.keys.empty()
                                    ? "the program waits for a key and no keys were given (--keys)"
                                    : "");
    }};

}  // namespace

std::span<const HostEntry> host_table() {
  static const std::vector<HostEntry> table = [] {
    std::vector<HostEntry> hosts;
#if ZEL_HAVE_WEB_HOST
    hosts.push_back(kWebHost);
#endif
    if (has_optional_part(kWindowPart)) hosts.push_back(kWindowPartHost);
#if ZEL_HAVE_TERMINAL_HOST
    hosts.push_back(kTerminalHost);
#endif
    hosts.push_back(kHeadlessHost);
    return hosts;
  }();
  return table;
}

const HostEntry* find_host(std::string_view name) {
  for (const HostEntry& entry : host_table())
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace pc::host
