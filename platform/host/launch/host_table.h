// The hosts, in the order the automatic choice tries them: the one list of
// their names, for --host=, its messages and the usage text. A host whose
// library was absent at build time is named but not built (its entry has no
// functions), so that asking for it says so; a host of the other kind of
// build (the web page in a native build) is not named. A new host is a
// folder of its own and one entry here. A host that brings large libraries
// is an optional part (modules/optional_part.h): its entry here loads the module only when the
// choice comes to it.
#pragma once

#include <span>
#include <string_view>

#include "platform/host/run/host_entry.h"

namespace pc::host {

std::span<const HostEntry> host_table();
const HostEntry* find_host(std::string_view name);
// The names of the table, built or not, in its order.
std::span<const std::string_view> host_names();

// Whether this build has the host (else its entry only names it).
inline bool built(const HostEntry& entry) { return entry.make != nullptr; }

// The headless host, the table's last: it runs anywhere and shows nothing,
// so the automatic choice comes to it only when nothing can show the program.
const HostEntry& headless_host();

}  // namespace pc::host
