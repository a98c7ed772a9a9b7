// infoview under the launcher: host options, then the program's main block.
#include "infoview/infoview.h"
#include "platform/host/launcher.h"

int main(int argc, char** argv) {
  return pc::host::launch({"infoview", "1.0", &infoview::InfoviewMain}, argc, argv);
}
