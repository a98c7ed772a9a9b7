// What the window host does with a key of the real keyboard.
//
// In:  SDL key-down events (the key and the modifiers held) and SDL text input
//      (the character the user's layout typed).
// Out: a PC key press for the BIOS buffer (character and scan code, US
//      layout), Ctrl-Break, or a key the host keeps for itself.
// Printable characters come from text input, so that they follow the user's
// layout; keys without a character (arrows, Enter, Esc, the function keys, the
// keypad's movement keys with Num Lock off) and Ctrl+letter come from key-down.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/keyboard.h"

namespace pc::host {

enum class HostKey {
  kNone,              // not for the host: see `key`
  kToggleFullscreen,  // Alt+Enter, F11
  kScreenshot,        // F12
  kCtrlBreak,         // Ctrl+Pause (Ctrl+Break)
};

struct KeyDownAction {
  HostKey host = HostKey::kNone;
  std::optional<KeyPress> key;  // for the emulated buffer
};

KeyDownAction map_key_down(const SDL_Keysym& keysym);

// Text typed with `mods` held (the text input event carries none): a printable
// ASCII character becomes its key; other text is not typed.
std::optional<KeyPress> map_text_input(const char* utf8, Uint16 mods);

// True for keys that only modify others (Shift, Ctrl, Alt, the locks...):
// they do not count as "a key pressed" when the host waits for one.
bool is_modifier_key(SDL_Keycode sym);

}  // namespace pc::host
