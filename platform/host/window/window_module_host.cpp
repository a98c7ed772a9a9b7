// In the program: the window's entry of the host table, over the module.
#include <string>

#include "platform/host/modules/host_module.h"
#include "platform/host/window/display_named.h"
#include "platform/host/window/window_module.h"

namespace pc::host {
namespace {

// The module's entry, loaded once; nullptr with `error` when it does not load.
const HostEntry* module_entry(std::string& error) {
  static std::string load_error;
  static const HostEntry* const entry = [] {
    using EntryFunction = const HostEntry* (*)();
    auto entry_of = reinterpret_cast<EntryFunction>(
        host_module_symbol(ZEL_WINDOW_MODULE, kWindowModuleEntry, load_error));
    return entry_of ? entry_of() : nullptr;
  }();
  if (entry == nullptr) error = load_error;
  return entry;
}

Availability window_module_availability(const LaunchOptions& options, std::string& why) {
  if (!display_named()) {
    why = kNoDisplay;
    return Availability::kNone;
  }
  const HostEntry* entry = module_entry(why);
  return entry ? entry->availability(options, why) : Availability::kUnusable;
}

std::unique_ptr<Frontend> make_window_from_module(const LaunchOptions& options,
                                                  std::string_view program, std::string& error) {
  if (!display_named()) {
    error = kNoDisplay;
    return nullptr;
  }
  const HostEntry* entry = module_entry(error);
  return entry ? entry->make(options, program, error) : nullptr;
}

}  // namespace

const HostEntry kWindowModuleHost{"window", window_module_availability, make_window_from_module};

}  // namespace pc::host
