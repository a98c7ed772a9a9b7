/*
 * Supplies a Frontend that never waits: wait_for_key() returns false at once, with the reason
 * chosen at construction and the emulated time in `why`.
 */
#include "platform/host/headless/headless_host.h"

#include <string>
#include <utility>

#include "platform/machine.h"

namespace pc::host {
namespace {

class HeadlessHost final : public Frontend {
 public:
  explicit HeadlessHost(std::string why_no_keys)
      : why_no_keys_(why_no_keys.empty()
                         ? "the key script is used up and the program waits for a key"
                         : std::move(why_no_keys)) {}

  bool wait_for_key(Machine& machine, std::string& why) override {
    // Whole milliseconds, rounded down: 1999 us reads "at 1 ms".
    why = why_no_keys_ + " (at " + std::to_string(machine.now_us() / 1000) + " ms)";
    return false;
  }

 private:
  std::string why_no_keys_;
};

}  // namespace

std::unique_ptr<Frontend> make_headless_host(std::string why_no_keys) {
  return std::make_unique<HeadlessHost>(std::move(why_no_keys));
}

}  // namespace pc::host
