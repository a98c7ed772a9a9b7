// wave: the credits scroller, run on the emulated PC by the launcher.
#include "platform/host/launch/launcher.h"
#include "wave/wave.h"

namespace {

constexpr const char* kAbout =
    "The release pack's credits scroller, on an emulated PC with a VGA card.\n"
    "The credits run for about a minute and end by themselves; any key ends them\n"
    "sooner.\n";

constexpr pc::ExitStatus kExitStatuses[] = {{0, "wave ended (by itself or by a key)"}};

}  // namespace

int main(int argc, char** argv) {
  return pc::host::launch(
      {"wave", ZEL_VERSION, &wave::Start, kAbout, kExitStatuses, &wave::InitVariables}, argc, argv);
}
