// The hosts this build has, in the order the automatic choice tries them. A
// host whose library was absent at build time is not in the table; a new host
// is a folder of its own and one entry here.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/frontend.h"
#include "platform/host/options.h"

namespace pc::host {

struct HostEntry {
  std::string_view name;  // as --host= takes it
  // Whether it can run here (a display, a terminal), without opening anything.
  bool (*can_run_here)(const LaunchOptions& options);
  // Opens it; nullptr with `error` (one line) when it cannot start after all.
  std::unique_ptr<Frontend> (*make)(const LaunchOptions& options, std::string_view program,
                                    std::string& error);
};

std::span<const HostEntry> host_table();
const HostEntry* find_host(std::string_view name);

}  // namespace pc::host
