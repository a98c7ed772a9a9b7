// What a host with a real keyboard (window, web page) does with its keys: one
// table for all of them.
//
// In:  a key by its place on the PC keyboard (PcKey: each host names its own
//      key codes so, SDL's keysyms, the browser's KeyboardEvent.code) with the
//      modifiers held; or text the user's layout typed.
// Out: a PC key press for the BIOS buffer (character and scan code, US
//      layout), Ctrl-Break, or a key the host keeps for itself.
// Printable characters come from text, so that they follow the user's layout;
// keys without a character (arrows, Enter, Esc, the function keys, the
// keypad's movement keys with Num Lock off) and Ctrl+letter come from key-down.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace pc::host {

// clang-format off
enum class PcKey : std::uint8_t {
  kOther,     // a key this table does not know (it types text, if any)
  kModifier,  // Shift, Ctrl, Alt, the logo keys, the locks
  kEnter, kKeypadEnter, kEsc, kTab, kBackspace, kPause,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kKeypad0, kKeypad1, kKeypad2, kKeypad3, kKeypad4,
  kKeypad5, kKeypad6, kKeypad7, kKeypad8, kKeypad9, kKeypadPeriod,
  // The letters as the user's layout names them (for Ctrl+letter).
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
};
// clang-format on

struct KeyMods {
  bool shift = false, ctrl = false, alt = false, num_lock = false;
};

enum class HostKey {
  kNone,              // not for the host: see `key`
  kToggleFullscreen,  // Alt+Enter, F11
  kScreenshot,        // F12
  kRecord,            // Shift+F12: starts or stops a recording
  kCtrlBreak,         // Ctrl+Pause (Ctrl+Break)
};

struct KeyDownAction {
  HostKey host = HostKey::kNone;
  std::optional<KeyPress> key;  // for the emulated buffer
};

KeyDownAction map_key_down(PcKey key, KeyMods mods);

// Text typed with `mods` held: one printable ASCII character becomes its key;
// other text is not typed.
std::optional<KeyPress> map_text_input(std::string_view utf8, KeyMods mods);

// True for keys that only modify others: they do not count as "a key
// pressed" when a host waits for one.
inline bool is_modifier_key(PcKey key) { return key == PcKey::kModifier; }

}  // namespace pc::host
