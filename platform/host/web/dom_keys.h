// The browser's keys in the terms of the shared key table (key_map.h).
//
// In:  a keydown's KeyboardEvent.code (the key's place, "ArrowLeft",
//      "Numpad8", "KeyQ"), its KeyboardEvent.key (what the user's layout
//      makes of it: "q", "8", "ArrowUp") and the modifiers held.
// Out: what the key does: a PC key for the BIOS buffer, Ctrl-Break, or a key
//      the page keeps for itself; nothing for keys the browser may keep.
// Letters for Ctrl+letter come from the layout's key, as SDL's keysyms do.
// The keypad follows Num Lock through its key: a digit is text, an arrow
// moves. Ctrl+Alt+B is Ctrl-Break too, for keyboards without a Pause key
// (and browsers that keep it).
#pragma once

#include <string_view>

#include "platform/host/keys/key_map.h"

namespace pc::host {

PcKey dom_pc_key(std::string_view code, std::string_view key);

// `mods.num_lock` is ignored: the keypad's key says it.
KeyDownAction dom_key_down(std::string_view code, std::string_view key, KeyMods mods);

}  // namespace pc::host
