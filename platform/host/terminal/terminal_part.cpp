/*
 * Ties the terminal host's entry to its optional part.
 */
#include "platform/host/terminal/terminal_part.h"

#include "platform/host/terminal/terminal_host.h"

ZEL_OPTIONAL_PART(terminal, pc::host::kTerminalPart, pc::host::kTerminalHost)
