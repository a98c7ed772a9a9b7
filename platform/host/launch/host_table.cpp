/*
 * Builds the list of hosts on first use and answers lookups by name from it. The list and the
 * names drawn from it are function statics that are not changed afterwards, so entries keep their
 * addresses and callers may hold or compare pointers to them.
 */
#include "platform/host/launch/host_table.h"

#include <string>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/host/terminal/terminal_part.h"
#include "platform/host/web/web_part.h"
#include "platform/host/window/window_part.h"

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

// The entry of a host the program links in (a part that is no module).
HostEntry linked_host(const OptionalPart<HostEntry>& part) {
  // The reason in `error` is dropped: a part that yields no entry stays in the table by name
  // alone.
  std::string error;
  const HostEntry* entry = optional_part(part, error);
  return entry ? *entry : not_built(part.name);
}

}  // namespace

std::span<const HostEntry> host_table() {
  static const std::vector<HostEntry> table = [] {
    std::vector<HostEntry> hosts;
    // The page's host is named only where there is a page.
    if (has_optional_part(kWebPart)) hosts.push_back(linked_host(kWebPart));
    // The window's entry is taken from kWindowPartHost, without asking optional_part for it as
    // linked_host does.
    hosts.push_back(has_optional_part(kWindowPart) ? kWindowPartHost : not_built("window"));
    hosts.push_back(has_optional_part(kTerminalPart) ? linked_host(kTerminalPart)
                                                     : not_built("terminal"));
    // Must stay the last push: headless_host() returns the table's back().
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
  // Compares names only, so a host that is not built is found too; callers check built() before
  // using its functions.
  for (const HostEntry& entry : host_table())
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace pc::host
