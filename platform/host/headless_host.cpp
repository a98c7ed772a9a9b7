/*
 * Supplies a Frontend that has no keys to give: wait_for_key() returns false at once, with the
 * emulated time in whole milliseconds in `why`.
 */
#include "platform/host/headless_host.h"

#include "platform/machine.h"

namespace pc::host {
namespace {

class HeadlessHost final : public Frontend {
 public:
  bool wait_for_key(Machine& machine, std::string& why) override {
    why = "the key script is used up and the program waits for a key (at " +
          std::to_string(machine.now_us() / 1000) + " ms)";
    return false;
  }
};

}  // namespace

std::unique_ptr<Frontend> make_headless_host() { return std::make_unique<HeadlessHost>(); }

}  // namespace pc::host
