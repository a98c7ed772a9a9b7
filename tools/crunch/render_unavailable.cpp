// Stand-in while the emulated PC and its PNG writer are not part of the build.
#include "tools/crunch/render.h"

namespace crunch {

bool render_png(const std::vector<std::uint8_t>&, int, const std::string&, std::string& error) {
  error = "this build has no emulated PC to render with";
  return false;
}

}  // namespace crunch
