/*
 * Ties kWebHost to kWebPart, so the part has its entry.
 */
#include "platform/host/web/web_part.h"

#include "platform/host/web/web_host.h"

ZEL_OPTIONAL_PART(web, pc::host::kWebPart, pc::host::kWebHost)
