// The hosts this build has, in the order the automatic choice tries them. A
// host whose library was absent at build time is not in the table; a new host
// is a folder of its own and one entry here. A host that brings large
// libraries is an optional part (modules/optional_part.h), listed where the
// program has it: its entry here loads its module only when the choice comes
// to it.
#pragma once

#include <span>
#include <string_view>

#include "platform/host/run/host_entry.h"

namespace pc::host {

std::span<const HostEntry> host_table();
const HostEntry* find_host(std::string_view name);

}  // namespace pc::host
