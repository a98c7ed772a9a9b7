// The web host: the emulated PC in a web page, compiled to WebAssembly. The
// page (web/page.js) shows the picture, plays the sound and hands over keys;
// browser.h is the bridge.
#pragma once

#include "platform/host/run/host_entry.h"

namespace pc::host {

// Runs in the browser (the only host of the web build besides headless).
extern const HostEntry kWebHost;

}  // namespace pc::host
