// HostBase already is the headless host: it never sleeps and stops a run that
// wants a key no script will give.
#include "platform/host/headless_host.h"

namespace pc::host {

std::unique_ptr<HostBase> make_headless_host(const LaunchOptions& options) {
  return std::make_unique<HeadlessHost>(options);
}

}  // namespace pc::host
