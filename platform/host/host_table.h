// The hosts this build has, in the order the automatic choice tries them. A
// host whose library was absent at build time is not in the table; a new host
// is a folder of its own and one entry here. A host that brings large
// libraries is a module (host_module.h): its entry here loads the module only
// when the choice comes to it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/frontend.h"
#include "platform/host/options.h"

namespace pc::host {

// Whether a host can run here. kNone: there is nothing of its kind (no
// display named, standard output not a terminal), which the automatic choice
// passes over in silence; kUnusable: there is one, but the host cannot use it
// (a display that cannot be reached, a terminal without cursor addressing),
// which the automatic choice says in its one line.
enum class Availability { kHere, kNone, kUnusable };

struct HostEntry {
  std::string_view name;  // as --host= takes it
  // Whether it can run here, opening nothing that stays open; with `why` (a
  // few words, for "the window host cannot run here: ...") when it cannot.
  Availability (*availability)(const LaunchOptions& options, std::string& why);
  // Opens it; nullptr with `error` (one line) when it cannot start after all.
  std::unique_ptr<Frontend> (*make)(const LaunchOptions& options, std::string_view program,
                                    std::string& error);
};

std::span<const HostEntry> host_table();
const HostEntry* find_host(std::string_view name);

}  // namespace pc::host
