// The clip host: the page's run replayed in the page's clip worker, for a
// clip of the stretch between two of its moments ("Record" in web/page.js).
//
// In:  the keys the page's run took, each at its moment (--keys, "@MS WORD"),
//      and the clip's two moments, set by the worker before main (web_clip).
// Out: each refresh's picture, from the first refresh start at or after the
//      clip's first moment to the first at or after its second, at its exact
//      emulated time, and the speaker's samples over the same stretch, handed
//      to the worker (clip_browser.h), which encodes them.
// As the headless host, it lets emulated time jump: it sleeps only while the
// worker's encoder is behind. A clip starts and ends at refresh starts, as the
// window's recording key's recordings do; a program that ends by itself ends
// the clip, its last screen held for two seconds when no refresh showed it,
// as --record's recordings do.
#pragma once

#include <memory>

#include "platform/host/run/frontend.h"

namespace pc::host {

// Whether the worker asked for a clip before main: the web host is then this.
bool clip_asked();
std::unique_ptr<Frontend> make_clip_host();

}  // namespace pc::host
