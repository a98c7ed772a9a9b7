/*
 * Turns a real keyboard's input into host commands and PC key presses. Input comes by two paths:
 * map_key_down() handles commands, Ctrl letters and keys without a character, and map_text_input()
 * handles printable characters. Each leaves the other's keys alone, so that one stroke is not
 * typed twice.
 */
#include "platform/host/keys/key_map.h"

#include <array>

#include "platform/keys.h"

namespace pc::host {
namespace {

// Keys that have no character of their own, by their key script name.
constexpr std::array<std::pair<PcKey, std::string_view>, 25> kPlainKeys = {{
    {PcKey::kEnter, "enter"},
    {PcKey::kKeypadEnter, "enter"},
    {PcKey::kEsc, "esc"},
    {PcKey::kUp, "up"},
    {PcKey::kDown, "down"},
    {PcKey::kLeft, "left"},
    {PcKey::kRight, "right"},
    {PcKey::kHome, "home"},
    {PcKey::kEnd, "end"},
    {PcKey::kPgUp, "pgup"},
    {PcKey::kPgDn, "pgdn"},
    {PcKey::kIns, "ins"},
    {PcKey::kDel, "del"},
    {PcKey::kTab, "tab"},
    {PcKey::kBackspace, "backspace"},
    {PcKey::kF1, "f1"},
    {PcKey::kF2, "f2"},
    {PcKey::kF3, "f3"},
    {PcKey::kF4, "f4"},
    {PcKey::kF5, "f5"},
    {PcKey::kF6, "f6"},
    {PcKey::kF7, "f7"},
    {PcKey::kF8, "f8"},
    {PcKey::kF9, "f9"},
    {PcKey::kF10, "f10"},
}};

// The keypad with Num Lock off moves the cursor, as on the PC; with Num Lock
// on its digits arrive as text.
constexpr std::array<std::pair<PcKey, std::string_view>, 10> kKeypadMovement = {{
    {PcKey::kKeypad8, "up"},
    {PcKey::kKeypad2, "down"},
    {PcKey::kKeypad4, "left"},
    {PcKey::kKeypad6, "right"},
    {PcKey::kKeypad7, "home"},
    {PcKey::kKeypad1, "end"},
    {PcKey::kKeypad9, "pgup"},
    {PcKey::kKeypad3, "pgdn"},
    {PcKey::kKeypad0, "ins"},
    {PcKey::kKeypadPeriod, "del"},
}};

template <std::size_t N>
std::optional<KeyPress> look_up(const std::array<std::pair<PcKey, std::string_view>, N>& table,
                                PcKey key) {
  // Going through the key script's names gives a live key the same KeyPress as a scripted one.
  for (const auto& [k, name] : table)
    if (k == key) return key_for_name(name);
  return std::nullopt;
}

}  // namespace

KeyDownAction map_key_down(PcKey key, KeyMods mods) {
  const bool enter = key == PcKey::kEnter || key == PcKey::kKeypadEnter;
  // The host's own keys come before the Alt test below, which would drop Alt+Enter.
  if (mods.alt && enter) return {HostKey::kToggleFullscreen, {}};
  if (key == PcKey::kF11) return {HostKey::kToggleFullscreen, {}};
  if (key == PcKey::kF12) return {mods.shift ? HostKey::kRecord : HostKey::kScreenshot, {}};
  if (mods.ctrl && key == PcKey::kPause) return {HostKey::kCtrlBreak, {}};
  if (mods.alt) return {};  // Alt combinations are not typed

  if (mods.ctrl && key >= PcKey::kA && key <= PcKey::kZ) {
    // Needs kA to kZ to be consecutive: kC is 2 after kA, which gives 'c'.
    const char letter =
        static_cast<char>('a' + (static_cast<int>(key) - static_cast<int>(PcKey::kA)));
    return {HostKey::kNone, ctrl_letter_key(letter)};
  }
  // Must precede the table, where Tab is found whatever the Shift state.
  if (key == PcKey::kTab && mods.shift) return {HostKey::kNone, kBackTab};
  if (!mods.num_lock) {
    if (auto movement = look_up(kKeypadMovement, key)) return {HostKey::kNone, movement};
  }
  // Letters, digits and the keypad under Num Lock are not in the table and give no key here.
  return {HostKey::kNone, look_up(kPlainKeys, key)};
}

std::optional<KeyPress> map_text_input(std::string_view utf8, KeyMods mods) {
  if (mods.alt || mods.ctrl) return std::nullopt;
  // One byte is one ASCII character; an accented letter takes two or more in UTF-8 and is dropped.
  if (utf8.size() != 1) return std::nullopt;
  const char ch = utf8[0];
  if (ch < 0x20 || ch > 0x7E) return std::nullopt;
  return key_for_char(ch);
}

}  // namespace pc::host
