// The window's keys in the terms of the shared key table (key_map.h): an SDL
// key-down as a PcKey with its modifiers, and SDL's text input.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/host/keys/key_map.h"

namespace pc::host {

PcKey pc_key(const SDL_Keysym& keysym);
KeyMods key_mods(Uint16 mods);

inline KeyDownAction map_key_down(const SDL_Keysym& keysym) {
  return map_key_down(pc_key(keysym), key_mods(keysym.mod));
}

// Text typed with `mods` held (the text input event carries none).
inline std::optional<KeyPress> map_text_input(const char* utf8, Uint16 mods) {
  if (utf8 == nullptr) return std::nullopt;
  return map_text_input(std::string_view(utf8), key_mods(mods));
}

}  // namespace pc::host
