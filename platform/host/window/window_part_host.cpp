// In the program: the window's entry of the host table, over its part.
#include <string>

#include "platform/host/window/display_named.h"
#include "platform/host/window/window_part.h"

namespace pc::host {
namespace {

Availability window_part_availability(const LaunchOptions& options, std::string& why) {
  if (!display_named()) {
    why = kNoDisplay;
    return Availability::kNone;
  }
  const HostEntry* entry = optional_part(kWindowPart, why);
  // A null entry means the part did not load, and `why` was filled by the call above; kNone is
  // kept for the case of no display.
  return entry ? entry->availability(options, why) : Availability::kUnusable;
}

std::unique_ptr<Frontend> make_window_from_part(const LaunchOptions& options,
                                                std::string_view program, std::string& error) {
  // Tested here as well, so making the window does not depend on availability having been asked
  // first.
  if (!display_named()) {
    error = kNoDisplay;
    return nullptr;
  }
  const HostEntry* entry = optional_part(kWindowPart, error);
  // Null comes back either way, with `error` set by the loading or passed on to the entry's own
  // make.
  return entry ? entry->make(options, program, error) : nullptr;
}

}  // namespace

const HostEntry kWindowPartHost{"window", window_part_availability, make_window_from_part};

}  // namespace pc::host
