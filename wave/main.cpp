// wave: the credits scroller, run on the emulated PC by the launcher.
#include "platform/host/launcher.h"
#include "wave/wave.h"

int main(int argc, char** argv) {
  return pc::host::launch({"wave", "1.0", &wave::Start}, argc, argv);
}
