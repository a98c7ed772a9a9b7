// infoview under the launcher: host options, then the program's main block.
#include "infoview/infoview.h"
#include "platform/host/launch/launcher.h"

namespace {

// Hands infoview's main block, its help text, its exit statuses and the routine that resets its
// variables to the launcher, whose result becomes the exit code of the process.
constexpr const char* kAbout =
    "The release pack's information viewer, on an emulated PC with a VGA card.\n"
    "A logon intro of about 45 seconds comes first; it cannot be skipped, but\n"
    "--speed=N runs it N times faster. Then the title menu: Left and Right choose\n"
    "an item, Enter opens it, Up and Down scroll it, Esc closes it.\n"
    "To quit: Esc at the menu, then Enter.\n";

// Code 0 is what InfoviewMain passes to ProgramExit once the menu loop has ended with Enter.
constexpr pc::ExitStatus kExitStatuses[] = {
    {0, "infoview was quit from its menu"},
    {pc::kExitCtrlBreak, "infoview was ended by Ctrl-Break"},
};

}  // namespace

int main(int argc, char** argv) {
  return pc::host::launch({"infoview", ZEL_VERSION, &infoview::InfoviewMain, kAbout, kExitStatuses,
                           &infoview::InitVariables},
                          argc, argv);
}
