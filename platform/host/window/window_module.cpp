// In the window host's module: hands the program the host's entry.
#include "platform/host/window/window_module.h"

#include "platform/host/window/window_host.h"

extern "C" const pc::host::HostEntry* zel_window_host_entry() { return &pc::host::kWindowHost; }
