// Names and codes of the PC keyboard (US layout): what a key script word, a
// window key or a terminal byte becomes in the BIOS buffer.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace pc {

// enter, esc, up, down, left, right, home, end, pgup, pgdn, ins, del, space,
// tab, backspace, f1-f12, or one printable ASCII character. Not ctrl-break,
// which is not a buffered key.
std::optional<KeyPress> key_for_name(std::string_view name);

// The word that key_for_name() takes for `key`: its name, or its printable
// character; nullopt for a key that no name gives (Ctrl+A, Shift+Tab, ...).
std::optional<std::string_view> name_of_key(KeyPress key);

// A printable ASCII character, Enter (13), Esc (27), Tab (9) or Backspace (8)
// with the scan code of its key; nullopt for anything else.
std::optional<KeyPress> key_for_char(char ch);

namespace scan {
inline constexpr std::uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C,
                              kSpace = 0x39, kF1 = 0x3B, kF10 = 0x44, kHome = 0x47, kUp = 0x48,
                              kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F, kDown = 0x50,
                              kPgDn = 0x51, kIns = 0x52, kDel = 0x53, kF11 = 0x85, kF12 = 0x86;
}  // namespace scan

// Ctrl with a letter 'a'-'z': its control character (Ctrl+C is 03h) with the
// letter's scan code; nullopt for anything else.
std::optional<KeyPress> ctrl_letter_key(char letter);

// Shift+Tab, the back tab: no character, Tab's scan code.
inline constexpr KeyPress kBackTab{0, scan::kTab};

}  // namespace pc
