// The parts of a host that bring large libraries with them (the window's SDL2
// with its display and sound stacks, chafa with GLib) are built as modules
// and loaded only when a run picks them, so that a headless run, or one in a
// terminal, maps none of those libraries.
//
// A module is found beside the program: <folder of the executable>/
// ../<module dir>/<file>, which is <prefix>/lib/<triplet>/zelpack for an
// installed program and the same below the build's top for the programs of a
// build tree (each one folder below that top). A module resolves the platform's functions
// from the program, which exports them; it is never unloaded.
#pragma once

#include <string>
#include <string_view>

namespace pc::host {

// The module's file, where this program looks for it.
std::string host_module_path(std::string_view file);

// The address of `symbol` in the module `file`, loaded on first use; nullptr
// with `error` (one line, naming the file) when it does not load or lacks
// the symbol.
void* host_module_symbol(std::string_view file, const char* symbol, std::string& error);

}  // namespace pc::host
