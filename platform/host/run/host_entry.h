// What the host table (launch/host_table.h) holds of each host: its name,
// whether it can run here, and how to open it. A host's folder declares its
// entry with this header only; the table, above the hosts, lists them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/host/options/options.h"
#include "platform/host/run/frontend.h"

namespace pc::host {

// Whether a host can run here. kNone: there is nothing of its kind (no
// display named, standard output not a terminal), which the automatic choice
// passes over in silence; kUnusable: there is one, but the host cannot use it
// (a display that cannot be reached, a terminal without cursor addressing),
// which the automatic choice says in its one line.
enum class Availability { kHere, kNone, kUnusable };

// A host this build lacks has its name only (no functions).
struct HostEntry {
  std::string_view name;  // as --host= takes it
  // Whether it can run here, opening nothing that stays open; with `why` (a
  // few words, for "the window host cannot run here: ...") when it cannot.
  Availability (*availability)(const LaunchOptions& options, std::string& why);
  // Opens it; nullptr with `error` (one line) when it cannot start after all.
  std::unique_ptr<Frontend> (*make)(const LaunchOptions& options, std::string_view program,
                                    std::string& error);
};

}  // namespace pc::host
