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
      return make_headless_host(
          options.keys.empty() ? "the program waits for a key and " + why_no_keys(options) : "");
    }};

// A host this build lacks: only its name.
constexpr HostEntry not_built(std::string_view name) { return {name, nullptr, nullptr}; }

}  // namespace

std::span<const HostEntry> host_table() {
  static const std::vector<HostEntry> table = [] {
    std::vector<HostEntry> hosts;
#if ZEL_HAVE_WEB_HOST
    hosts.push_back(kWebHost);
#endif
    hosts.push_back(has_optional_part(kWindowPart) ? kWindowPartHost : not_built("window"));
#if ZEL_HAVE_TERMINAL_HOST
    hosts.push_back(kTerminalHost);
#else
    hosts.push_back(not_built("terminal"));
#endif
    hosts.push_back(kHeadlessHost);
    return hosts;
  }();
  return table;
}

std::span<const std::string_view> host_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const HostEntry& entry : host_table()) all.push_back(entry.name);
    return all;
  }();
  return names;
}

const HostEntry& headless_host() { return host_table().back(); }

const HostEntry* find_host(std::string_view name) {
  for (const HostEntry& entry : host_table())
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace pc::host
